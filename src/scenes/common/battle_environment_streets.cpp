#include "scenes/common/battle_environment_streets.h"

#include <array>

#include "engine/render/mesh_builder.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/world.h"
#include "game/content/game_textures.h"

namespace tf {

namespace {

constexpr float kSpacing = 26;  // between the centre lines of parallel streets
constexpr float kWidth = 8;     // of a road, kerb to kerb
constexpr float kSegment = 4;   // length of one piece of road

// What the street steps share: the ground the roads follow, the houses they go round, the two
// meshes being filled, and the count of pieces laid, which spaces the lamps.
struct StreetBuild {
  StreetBuild(const BattleGround& ground, const std::vector<HouseFootprint>& footprints) : g(ground), houses(footprints) {}
  const BattleGround& g;
  const std::vector<HouseFootprint>& houses;
  MeshBuilder road, props;
  int lamp = 0;
};

// Whether a piece of road from a to b would run into a house.
bool blocked(const StreetBuild& s, Vec2 a, Vec2 b) {
  Vec2 lo = glm::min(a, b) - Vec2(kWidth * 0.5f + 1), hi = glm::max(a, b) + Vec2(kWidth * 0.5f + 1);
  for (const HouseFootprint& f : s.houses)
    if (f.center.x + f.half + 1.5f > lo.x && f.center.x - f.half - 1.5f < hi.x && f.center.y + f.half + 1.5f > lo.y &&
        f.center.y - f.half - 1.5f < hi.y)
      return true;
  return false;
}

// Gives every vertex from `first` on the colour of one swatch.
void paint(MeshBuilder& b, size_t first, Swatch s) {
  Vec2 uv = swatch_uv(s);
  for (size_t i = first; i < b.vertex_count(); ++i) b.vertices()[i].uv = uv;
}

// A slab from p0 to p1, `side` out to each hand, its top `lift` above the ground and `thick` deep.
void slab(MeshBuilder& b, const BattleGround& g, Vec2 p0, Vec2 p1, Vec2 side, float lift, float thick, Swatch s) {
  size_t first = b.vertex_count();
  Vec2 c[4] = {p0 - side, p1 - side, p1 + side, p0 + side};
  std::array<Vec3, 8> k;
  for (int i = 0; i < 4; ++i) {
    float y = g.height_at(c[i].x, c[i].y) + lift;
    k[static_cast<size_t>(i)] = {c[i].x, y - thick, c[i].y};
    k[static_cast<size_t>(i) + 4] = {c[i].x, y, c[i].y};
  }
  b.block(k);
  paint(b, first, s);
}

// A lamp post at the road's edge beside `a`, its arm reaching over the road.
void add_lamp(StreetBuild& s, Vec2 a, Vec2 side) {
  MeshBuilder& props = s.props;
  Vec2 p = a + side * (kWidth * 0.5f + 0.6f);
  float y = s.g.height_at(p.x, p.y);
  size_t first = props.vertex_count();
  props.cylinder({p.x, y, p.y}, {p.x, y + 5.5f, p.y}, 0.07f, 6);
  Vec2 arm = p - side * 1.3f;
  props.cylinder({p.x, y + 5.4f, p.y}, {arm.x, y + 5.6f, arm.y}, 0.05f, 5);
  paint(props, first, Swatch::DarkSteel);
  first = props.vertex_count();
  props.box({arm.x, y + 5.5f, arm.y}, {0.5f, 0.15f, 0.3f});
  paint(props, first, Swatch::Lamp);
}

// One piece of road at `t` along a street on `line` (streets along x for axis 0, along z for 1):
// the asphalt, every other piece a dash of centre line, a kerb each side, every fourth a lamp.
void lay_piece(StreetBuild& s, int axis, float line, float t, float half) {
  Vec2 a = axis == 0 ? Vec2(t, line) : Vec2(line, t), b = axis == 0 ? Vec2(t + kSegment, line) : Vec2(line, t + kSegment);
  if (blocked(s, a, b)) return;
  Vec2 dir = glm::normalize(b - a), side{-dir.y, dir.x};
  // The second axis lies a little higher, so the crossings do not flicker.
  float lift = 0.05f + axis * 0.01f;
  slab(s.road, s.g, a, b, side * (kWidth * 0.5f), lift, 0.05f, Swatch::DarkSteel);
  if (static_cast<int>((t + half) / kSegment) % 2 == 0)
    slab(s.road, s.g, a + dir * 0.5f, b - dir * 0.5f, side * 0.09f, lift + 0.01f, 0.02f, Swatch::White);
  for (float s2 : {-1.f, 1.f}) {
    Vec2 off = side * (s2 * (kWidth * 0.5f + 0.15f));
    slab(s.road, s.g, a + off, b + off, side * 0.15f, lift + 0.12f, 0.2f, Swatch::Concrete);
  }
  if (++s.lamp % 4 == 0) add_lamp(s, a, side);
}

}  // namespace

void add_streets(World& world, const BattleGround& g, const std::vector<HouseFootprint>& houses) {
  float half = g.size * 0.5f - 8;
  StreetBuild s(g, houses);
  for (int axis = 0; axis < 2; ++axis)
    for (float line = -half + kSpacing * 0.5f; line < half; line += kSpacing)
      for (float t = -half; t + kSegment <= half; t += kSegment) lay_piece(s, axis, line, t, half);
  auto swatch_mat = make_material({1, 1, 1, 1}, swatch_texture());
  if (s.road.vertex_count()) {
    SceneObject* o = world.create_object("Streets", g.root);
    auto* mr = o->add_component<MeshRenderer>();
    mr->mesh = s.road.build("streets");
    mr->material = swatch_mat;
    mr->cast_shadows = false;
  }
  if (s.props.vertex_count()) {
    SceneObject* o = world.create_object("StreetLamps", g.root);
    auto* mr = o->add_component<MeshRenderer>();
    mr->mesh = s.props.build("street_lamps");
    mr->material = swatch_mat;
  }
}

}  // namespace tf
