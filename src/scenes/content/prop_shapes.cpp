#include "scenes/content/prop_shapes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "engine/physics/capsule_collider.h"
#include "engine/render/mesh_builder.h"
#include "engine/render/texture_paint.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/world.h"
#include "game/player/camera_rig.h"

namespace tf {

namespace {

constexpr float kPi = 3.14159265f;

using L = Leaves;

// The four trees, each about 1 m of trunk girth and 6 to 7 m tall at scale 1. Crowns are clumps
// that overlap, darker underneath and lighter on top; the bark reaches into the crown.
const std::array<TreeShape, kTreeVariants> kTrees = {{
    // Broadleaf: a short trunk forking into two limbs under a round crown of seven clumps.
    {{{{0, 0, 0}, {0.08f, 2.6f, 0.02f}, 0.22f, 8},
      {{0.06f, 2.1f, 0}, {0.85f, 3.3f, 0.35f}, 0.12f, 6},
      {{0.05f, 2.3f, 0}, {-0.7f, 3.4f, -0.35f}, 0.11f, 6}},
     {{L::Clump, {0.3f, 3.25f, 0.1f}, {2.6f, 1.3f, 2.4f}, 0, kLeafDark},
      {L::Clump, {1.15f, 3.8f, 0.35f}, {2.0f, 1.7f, 1.9f}, 0, kLeafMid},
      {L::Clump, {-1.0f, 3.9f, -0.5f}, {2.1f, 1.7f, 2.0f}, 0, kLeafMid},
      {L::Clump, {0.2f, 3.75f, 1.15f}, {1.9f, 1.6f, 1.8f}, 0, kLeafDark},
      {L::Clump, {-0.6f, 3.7f, 0.9f}, {1.8f, 1.5f, 1.7f}, 0, kLeafMid},
      {L::Clump, {0.6f, 4.15f, -0.9f}, {1.9f, 1.6f, 1.8f}, 0, kLeafLight},
      {L::Clump, {0.05f, 4.75f, 0}, {2.4f, 1.9f, 2.3f}, 0, kLeafLight}}},
    // Conifer: a stem under four ragged tiers, narrowing to the top.
    {{{{0, 0, 0}, {0, 2.4f, 0}, 0.2f, 7}},
     {{L::Tier, {0, 1.0f, 0}, {0, 3.5f, 0}, 1.85f, kNeedles},
      {L::Tier, {0, 2.1f, 0}, {0, 4.5f, 0}, 1.5f, kNeedles},
      {L::Tier, {0, 3.2f, 0}, {0, 5.5f, 0}, 1.12f, kNeedles},
      {L::Tier, {0, 4.3f, 0}, {0, 6.5f, 0}, 0.75f, kNeedles}}},
    // Palm: a bending trunk in three pieces, nine fronds arching out of a tuft.
    {{{{0, 0, 0}, {0.35f, 2.0f, 0}, 0.2f, 7},
      {{0.35f, 2.0f, 0}, {0.75f, 3.8f, 0.05f}, 0.17f, 7},
      {{0.75f, 3.8f, 0.05f}, {0.95f, 5.1f, 0.1f}, 0.15f, 7}},
     {{L::Clump, {0.95f, 5.2f, 0.1f}, {0.9f, 0.6f, 0.9f}, 0, kFrond}}},
    // Tall hardwood: a long bare trunk, three limbs and a wide, domed crown.
    {{{{0, 0, 0}, {0, 4.7f, 0}, 0.26f, 8},
      {{0, 4.0f, 0}, {1.15f, 5.6f, 0.3f}, 0.14f, 6},
      {{0, 4.2f, 0}, {-0.9f, 5.7f, -0.5f}, 0.13f, 6},
      {{0, 4.4f, 0}, {0.2f, 5.9f, -0.9f}, 0.12f, 6}},
     {{L::Clump, {0, 5.55f, 0}, {3.2f, 1.3f, 3.0f}, 0, kLeafDark},
      {L::Clump, {1.55f, 5.85f, 0.4f}, {2.3f, 1.6f, 2.2f}, 0, kLeafMid},
      {L::Clump, {-1.45f, 5.9f, -0.6f}, {2.3f, 1.6f, 2.2f}, 0, kLeafMid},
      {L::Clump, {0.3f, 5.8f, 1.55f}, {2.2f, 1.5f, 2.1f}, 0, kLeafDark},
      {L::Clump, {-0.4f, 5.95f, -1.6f}, {2.2f, 1.5f, 2.1f}, 0, kLeafMid},
      {L::Clump, {0.5f, 6.5f, -0.3f}, {2.4f, 1.6f, 2.3f}, 0, kLeafLight},
      {L::Clump, {-0.6f, 6.55f, 0.5f}, {2.0f, 1.4f, 1.9f}, 0, kLeafLight}}},
}};

// The palm's fronds: ten round the crown, arching up and drooping to their tips, long and short
// ones taking turns.
TreeShape with_fronds(TreeShape palm) {
  const Vec3 crown{0.95f, 5.15f, 0.1f};
  for (int k = 0; k < 10; ++k) {
    const float a = k * 2 * kPi / 10 + 0.3f, out = k % 2 ? 2.4f : 2.9f;
    const Vec3 tip = crown + Vec3(std::cos(a) * out, k % 3 ? -0.9f : -0.5f, std::sin(a) * out);
    palm.leaves.push_back({L::Frond, crown, tip, 0.8f, kFrond});
  }
  return palm;
}

// ---- The leaf texture ---------------------------------------------------------------------------

constexpr int kTexSize = 256;
constexpr int kPanel = 64;  // texels a side of a leaf panel
constexpr float kInset = 2.f / kTexSize;  // keeps the panels' edges out of each other's filtering

struct Panel {
  float u0, v0, w, h;
};

// Three panels a row right of the bark: tones 0..2 (broad leaves), then 3..5 (needles, fronds,
// scrub).
Panel panel_of(int tone) {
  const float side = static_cast<float>(kPanel) / kTexSize;
  const float u0 = kBarkPanelU + static_cast<float>(tone % 3) * side, v0 = static_cast<float>(tone / 3) * side;
  return {u0 + kInset, v0 + kInset, side - 2 * kInset, side - 2 * kInset};
}

constexpr texgen::Rgb kTones[6] = {{0.30f, 0.52f, 0.18f}, {0.22f, 0.44f, 0.15f}, {0.13f, 0.31f, 0.11f},
                                   {0.12f, 0.30f, 0.14f}, {0.34f, 0.50f, 0.17f}, {0.52f, 0.47f, 0.30f}};

// Clusters of leaves: round cells, lit on their upper side, with dark gaps between them. A clump
// wraps a panel once round and once from pole to pole, so the cells are twice as many across as
// down, and they repeat at the panel's edges so the seam does not show.
float leaf_clusters(int px, int py, int seed) {
  constexpr int kCols = 14, kRows = 7;
  const float x = (px + 0.5f) * kCols / kPanel, y = (py + 0.5f) * kRows / kPanel;
  const int cx = static_cast<int>(x), cy = static_cast<int>(y);
  float d1 = 1e9f, d2 = 1e9f, lit = 0, shade = 1;
  for (int oy = -1; oy <= 1; ++oy)
    for (int ox = -1; ox <= 1; ++ox) {
      const int gx = ((cx + ox) % kCols + kCols) % kCols, gy = ((cy + oy) % kRows + kRows) % kRows;
      const float fx = cx + ox + 0.15f + 0.7f * texgen::hash2(gx, gy, seed);
      const float fy = cy + oy + 0.15f + 0.7f * texgen::hash2(gx, gy, seed + 1);
      const float d = std::hypot(x - fx, y - fy);
      if (d < d1) {
        d2 = d1, d1 = d;
        lit = std::clamp(0.5f + (y - fy) * 1.4f, 0.f, 1.f);  // v runs up the clump
        shade = 0.8f + 0.4f * texgen::hash2(gx, gy, seed + 2);
      } else if (d < d2) {
        d2 = d;
      }
    }
  const float gap = std::clamp((d2 - d1) * 5.f, 0.f, 1.f);
  const float speck = texgen::hash2(px, py, seed + 3);
  return (0.55f + 0.25f * gap + 0.45f * lit * gap) * shade * (speck > 0.9f ? 1.2f : 1.f);
}

// Needles: short strokes at random slants over a dark ground.
float needles(int px, int py) {
  const float n = texgen::value_noise(px * 0.5f, py * 0.25f, 37, 32);
  const float stroke = std::sin(2 * kPi * (px * 9.f / kPanel + py * 4.f / kPanel + n * 2.f));
  return 0.55f + 0.3f * std::max(stroke, 0.f) + 0.3f * texgen::hash2(px, py, 41);
}

// A frond across u, along v: a pale rib down the middle and leaflets slanting out of it.
float frond(int px, int py) {
  const float across = std::abs(px + 0.5f - kPanel * 0.5f) / (kPanel * 0.5f);
  if (across < 0.06f) return 1.2f;
  const float leaflet = std::sin(2 * kPi * (py * 14.f / kPanel + across * 1.5f));
  return 0.6f + 0.4f * std::max(leaflet, 0.f) + 0.12f * texgen::hash2(px, py, 43);
}

float bark(int x, int y) {
  const float n = texgen::value_noise(x * 0.3f, y / 16.f, 29, 16);
  const float crack = texgen::value_noise(x * 0.6f, y / 32.f, 31, 8);
  return (0.7f + 0.5f * n) * (crack < 0.3f ? 0.65f : 1.f);
}

void paint_leaf_texel(int x, int y, float c[4]) {
  if (x < kBarkPanelU * kTexSize) {
    const float b = bark(x, y);
    c[0] = 0.32f * b, c[1] = 0.22f * b, c[2] = 0.14f * b;
    return;
  }
  const int col = (x - kPanel) / kPanel, row = y / kPanel, tone = row * 3 + col;
  if (tone > kScrub) return;  // the lower half is spare
  const int px = (x - kPanel) % kPanel, py = y % kPanel;
  float v = tone == kNeedles ? needles(px, py) : tone == kFrond ? frond(px, py) : leaf_clusters(px, py, 17 + tone * 5);
  v *= 0.92f + 0.16f * texgen::hash2(x, y, 47);
  const texgen::Rgb& k = kTones[tone];
  c[0] = k.r * v, c[1] = k.g * v, c[2] = k.b * v;
}

// ---- Meshes ------------------------------------------------------------------------------------

// Maps the texture coordinates of vertices from `first` on, each in 0..1, into a panel.
void to_panel(MeshBuilder& b, size_t first, int tone) {
  const Panel p = panel_of(tone);
  for (size_t i = first; i < b.vertex_count(); ++i) {
    Vec2& uv = b.vertices()[i].uv;
    uv = {p.u0 + p.w * std::clamp(uv.x, 0.f, 1.f), p.v0 + p.h * std::clamp(uv.y, 0.f, 1.f)};
  }
}

void add_limb(MeshBuilder& b, const Limb& l, int segments) {
  const size_t first = b.vertex_count();
  b.cylinder(l.a, l.b, l.radius, segments);
  // Round the bark panel; along the limb the bark repeats every two metres.
  const float length = glm::length(l.b - l.a);
  for (size_t i = first; i < b.vertex_count(); ++i) {
    Vec2& uv = b.vertices()[i].uv;
    uv = {0.02f + (kBarkPanelU - 0.04f) * std::clamp(uv.x, 0.f, 1.f), uv.y * length * 0.5f};
  }
}

// A lumpy clump: its surface dented by a few waves of its own, its normals bent away from the
// crown's middle so the whole crown shades as one mass.
void add_clump(MeshBuilder& b, const Leaves& c, const Vec3& crown, int seed, int rings, int segments) {
  const size_t first = b.vertex_count();
  b.sphere(c.a, c.b, rings, segments);
  for (size_t i = first; i < b.vertex_count(); ++i) {
    Vertex& v = b.vertices()[i];
    const Vec3 d = (v.position - c.a) / (c.b * 0.5f);
    const float k = 1 + 0.13f * std::sin(d.x * 5.3f + seed) * std::cos(d.z * 4.1f - seed * 1.7f) +
                    0.07f * std::sin(d.y * 7.f + d.x * 3.f + seed * 2.3f);
    v.position = c.a + (v.position - c.a) * k;
    v.normal = safe_normalize(v.normal * 0.45f + safe_normalize(v.position - crown) * 0.55f);
  }
  to_panel(b, first, c.tone);
}

// A tier of a conifer: a cone whose rim dips at every other spoke, like the tips of branches.
void add_tier(MeshBuilder& b, const Leaves& t, int segments) {
  MeshBuilder one;
  one.cone(t.a, t.b, t.width, segments);
  const float step = 2 * kPi / static_cast<float>(segments);
  for (Vertex& v : one.vertices()) {
    const Vec3 r = v.position - t.a;
    const float out = std::hypot(r.x, r.z);
    if (std::abs(r.y) > 0.01f || out < t.width * 0.5f) continue;
    const int spoke = static_cast<int>(std::lround(std::atan2(r.z, r.x) / step));
    const bool tip = (spoke % 2 + 2) % 2 == 1;
    v.position = t.a + Vec3(r.x, 0, r.z) * (tip ? 1.12f : 0.86f) + Vec3(0, tip ? -0.28f : 0.06f, 0);
  }
  to_panel(one, 0, t.tone);
  b.add(*one.build("tier"), Mat4(1));
}

// A frond: a strip arching from its base to its tip, widest a third of the way out, folded along
// its rib; its top and underside are separate sheets, as the back faces are not drawn.
void add_frond(MeshBuilder& b, const Leaves& f, int pieces) {
  const Vec3 run = f.b - f.a;
  const Vec3 side = safe_normalize(glm::cross(kUp, run));
  Mesh strip;
  for (int sheet = 0; sheet < 2; ++sheet) {
    const float face = sheet == 0 ? 1.f : -1.f;
    const auto base = static_cast<uint32_t>(strip.vertices.size());
    for (int i = 0; i <= pieces; ++i) {
      const float t = static_cast<float>(i) / pieces;
      const float w = f.width * (0.3f * (1 - t) + 0.7f * std::sin(kPi * std::min(1.f, t * 1.4f)));
      const Vec3 spine = f.a + run * t + kUp * (0.7f * 4 * t * (1 - t)) + kUp * (face * 0.015f);
      for (int s = -1; s <= 1; ++s) {
        const Vec3 p = spine + side * (w * s) - kUp * (s != 0 ? w * 0.25f : 0.f);
        const Vec3 n = safe_normalize((kUp + side * (0.4f * s)) * face);
        strip.vertices.push_back({p, n, {0.5f + 0.5f * s, t}});
      }
    }
    for (int i = 0; i < pieces; ++i)
      for (uint32_t s = 0; s < 2; ++s) {
        const uint32_t a = base + static_cast<uint32_t>(i) * 3 + s;
        strip.indices.insert(strip.indices.end(), {a, a + 1, a + 4, a, a + 4, a + 3});
      }
  }
  const size_t first = b.vertex_count();
  b.add(strip, Mat4(1));
  to_panel(b, first, f.tone);
}

Vec3 crown_middle(const TreeShape& s) {
  Vec3 sum(0);
  for (const Leaves& l : s.leaves) sum += l.kind == L::Clump ? l.a : (l.a + l.b) * 0.5f;
  return s.leaves.empty() ? Vec3(0, 4, 0) : sum / static_cast<float>(s.leaves.size());
}

// The crown seen from afar: two lumps filling the clumps' bounds, dark under light.
void add_far_crown(MeshBuilder& b, const TreeShape& s, const Vec3& crown) {
  Vec3 lo(1e9f), hi(-1e9f);
  for (const Leaves& l : s.leaves) {
    if (l.kind != L::Clump) continue;
    lo = glm::min(lo, l.a - l.b * 0.5f);
    hi = glm::max(hi, l.a + l.b * 0.5f);
  }
  const Vec3 mid = (lo + hi) * 0.5f, size = hi - lo;
  add_clump(b, {L::Clump, mid - Vec3(0, size.y * 0.12f, 0), size * Vec3(0.95f, 0.7f, 0.95f), 0, kLeafDark}, crown, 3, 4, 7);
  add_clump(b, {L::Clump, mid + Vec3(0, size.y * 0.22f, 0), size * Vec3(0.7f, 0.6f, 0.7f), 0, kLeafLight}, crown, 5, 4, 7);
}

// The tree in full, or coarse: the trunk alone with fewer sides, the clumps as two lumps, every
// tier and every other frond.
MeshPtr build_tree(const TreeShape& s, bool coarse, const char* name) {
  MeshBuilder b;
  const Vec3 crown = crown_middle(s);
  for (size_t i = 0; i < (coarse ? 1 : s.limbs.size()); ++i) add_limb(b, s.limbs[i], coarse ? 5 : s.limbs[i].segments);
  const bool clumped = std::count_if(s.leaves.begin(), s.leaves.end(), [](const Leaves& l) { return l.kind == L::Clump; }) > 2;
  if (coarse && clumped) add_far_crown(b, s, crown);
  for (size_t i = 0; i < s.leaves.size(); ++i) {
    const Leaves& l = s.leaves[i];
    if (l.kind == L::Clump && !(coarse && clumped)) add_clump(b, l, crown, static_cast<int>(i) * 3 + 1, coarse ? 3 : 5, coarse ? 6 : 8);
    if (l.kind == L::Tier) add_tier(b, l, coarse ? 6 : 10);
    if (l.kind == L::Frond && (!coarse || i % 2 == 1)) add_frond(b, l, coarse ? 2 : 4);
  }
  return b.build(name);
}

// ---- Rocks -------------------------------------------------------------------------------------

// Each boulder a long lump half sunk in the ground and a second one leaning out of it.
const std::array<std::array<Lump, 2>, kRockVariants> kRocks = {{
    {{{{0, 0.3f, 0}, {0, 0, 90}, 2.3f, 0.72f}, {{0.35f, 0.5f, 0.3f}, {0, 40, 65}, 1.4f, 0.55f}}},
    {{{{0, 0.35f, 0}, {0, 0, 90}, 1.9f, 0.8f}, {{-0.45f, 0.3f, -0.3f}, {0, -60, 75}, 1.6f, 0.5f}}},
    {{{{0, 0.25f, 0}, {0, 0, 90}, 2.7f, 0.62f}, {{0.6f, 0.45f, 0.15f}, {20, 30, 60}, 1.3f, 0.55f}}},
}};

// A lump's surface: a faceted capsule, knocked about a little, repeatable per lump (`seed`). Its corners stand
// a little out and its faces a little in, so the faceted stone straddles the round capsule.
void add_lump(MeshBuilder& b, const Lump& l, int seed, int rings, int segments) {
  const Mat4 place = glm::translate(Mat4(1), l.center) * glm::mat4_cast(quat_from_euler(l.euler));
  const MeshPtr unit = make_capsule(l.radius, l.length, rings, segments);
  const float half = std::max(l.length * 0.5f - l.radius, 0.f);
  const float straddle = 0.5f + 0.5f / std::cos(kPi / static_cast<float>(segments));
  Mesh dented;
  dented.indices = unit->indices;
  for (Vertex v : unit->vertices) {
    // Knocked in or out by up to a twenty-fifth of the radius, so the facets catch the light apart.
    const Vec3 axis(0, std::clamp(v.position.y, -half, half), 0), d = v.position - axis;
    const Vec3 n = safe_normalize(d);
    const float knock = 0.04f * std::sin(n.x * 5.1f + seed) * std::cos(n.z * 4.3f + v.position.y * 3.f - seed * 2);
    v.position = axis + d * (straddle + knock);
    dented.vertices.push_back(v);
  }
  b.add(dented, place);
}

// Flat shading reads as stone: every triangle its own vertices and face normal, the grain laid
// from the position.
MeshPtr flat_stone(const Mesh& smooth, const char* name) {
  auto m = std::make_shared<Mesh>();
  for (size_t i = 0; i + 2 < smooth.indices.size(); i += 3) {
    Vertex a = smooth.vertices[smooth.indices[i]], c = smooth.vertices[smooth.indices[i + 1]],
           e = smooth.vertices[smooth.indices[i + 2]];
    Vec3 n = safe_normalize(glm::cross(c.position - a.position, e.position - a.position));
    if (glm::dot(n, a.normal) < 0) n = -n;
    auto base = static_cast<uint32_t>(m->vertices.size());
    for (Vertex* v : {&a, &c, &e}) {
      v->normal = n;
      v->uv = Vec2(v->position.x + v->position.y, v->position.z) * 0.5f;
      m->vertices.push_back(*v);
    }
    m->indices.insert(m->indices.end(), {base, base + 1, base + 2});
  }
  orient_triangles(*m);
  m->recompute_bounds();
  m->name = name;
  return m;
}

MeshPtr build_rock(int variant, bool coarse, const char* name) {
  MeshBuilder b;
  const std::array<Lump, 2>& lumps = rock_lumps(variant);
  for (size_t i = 0; i < lumps.size(); ++i)
    add_lump(b, lumps[i], variant * 3 + static_cast<int>(i), coarse ? 2 : 4, coarse ? 5 : 8);
  return flat_stone(*b.build("rock_smooth"), name);
}

}  // namespace

const std::array<Lump, 2>& rock_lumps(int variant) {
  return kRocks[static_cast<size_t>(((variant % kRockVariants) + kRockVariants) % kRockVariants)];
}

MeshPtr rock_mesh(int variant) { return build_rock(variant, false, "rock"); }

MeshPtr rock_mesh_low(int variant) { return build_rock(variant, true, "rock_low"); }

void add_rock_solids(SceneObject& rock, int variant) {
  const std::array<Lump, 2>& lumps = rock_lumps(variant);
  for (size_t i = 0; i < lumps.size(); ++i) {
    SceneObject* o = rock.world().create_object("Lump" + std::to_string(i), &rock);
    o->transform().set_local_position(lumps[i].center);
    o->transform().set_local_euler_angles(lumps[i].euler);
    auto* c = o->add_component<CapsuleCollider>();
    c->radius = lumps[i].radius;
    c->height = lumps[i].length;
  }
}

const TreeShape& tree_shape(int variant) {
  static const std::array<TreeShape, kTreeVariants> shapes = {kTrees[0], kTrees[1], with_fronds(kTrees[2]), kTrees[3]};
  return shapes[static_cast<size_t>(((variant % kTreeVariants) + kTreeVariants) % kTreeVariants)];
}

TexturePtr leaf_texture() {
  return texgen::cached("leaves", [] { return texgen::paint(kTexSize, "leaves", paint_leaf_texel); });
}

MeshPtr tree_mesh(int variant) { return build_tree(tree_shape(variant), false, "tree"); }

MeshPtr tree_mesh_low(int variant) { return build_tree(tree_shape(variant), true, "tree_low"); }

MeshPtr bush_mesh(int variant) {
  variant = ((variant % 3) + 3) % 3;
  const int a = variant == 2 ? kScrub : (variant == 1 ? kLeafMid : kLeafLight);
  const int c = variant == 2 ? kScrub : kLeafDark;
  const Leaves clumps[3] = {{L::Clump, {0, 0.45f, 0}, {1.6f, 1.0f, 1.4f}, 0, a},
                            {L::Clump, {0.5f, 0.35f, 0.3f}, {1.0f, 0.75f, 1.0f}, 0, c},
                            {L::Clump, {-0.45f, 0.3f, -0.25f}, {0.9f, 0.7f, 0.9f}, 0, a}};
  MeshBuilder b;
  for (int i = 0; i < 3; ++i) add_clump(b, clumps[i], {0, 0.1f, 0}, i * 5 + variant, 4, 7);
  return b.build("bush");
}

void add_tree_solids(SceneObject& tree, int variant) {
  const TreeShape& s = tree_shape(variant);
  World& w = tree.world();
  for (size_t i = 0; i < s.limbs.size(); ++i) {
    const Limb& l = s.limbs[i];
    const Vec3 run = l.b - l.a;
    SceneObject* o = w.create_object("Limb" + std::to_string(i), &tree);
    o->transform().set_local_position((l.a + l.b) * 0.5f);
    o->transform().set_local_rotation(from_to_rotation(kUp, run));
    auto* c = o->add_component<CapsuleCollider>();
    c->radius = l.radius;
    c->height = std::max(glm::length(run), 2 * l.radius);
  }
  auto* leaves = tree.add_component<FoliageVolume>();
  for (const Leaves& l : s.leaves) {
    if (l.kind == L::Clump) {
      leaves->centers.push_back(l.a);
      leaves->radii.push_back(std::max({l.b.x, l.b.y, l.b.z}) * 0.5f);
    } else {
      leaves->centers.push_back(l.kind == L::Tier ? glm::mix(l.a, l.b, 0.3f) : glm::mix(l.a, l.b, 0.5f));
      leaves->radii.push_back(l.kind == L::Tier ? std::max(l.width, glm::length(l.b - l.a) * 0.4f) : glm::length(l.b - l.a) * 0.4f);
    }
  }
}

}  // namespace tf
