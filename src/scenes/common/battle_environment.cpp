#include "scenes/common/battle_environment.h"

#include <cmath>
#include <iterator>

#include "engine/physics/box_collider.h"
#include "engine/physics/mesh_collider.h"
#include "engine/render/light.h"
#include "engine/render/mesh_builder.h"
#include "engine/render/mesh_renderer.h"
#include "scenes/common/battle_environment_streets.h"
#include "scenes/content/models.h"
#include "game/content/game_textures.h"
#include "engine/render/render_module.h"
#include "engine/render/terrain.h"
#include "engine/scene/world.h"

namespace tf {

namespace {

// Smooth value noise on a lattice: repeatable from the seed.
struct Noise {
  explicit Noise(int seed) : seed_(static_cast<uint32_t>(seed) * 2654435761u + 1013904223u) {}
  float lattice(int x, int z) const {
    uint32_t h = seed_ ^ (static_cast<uint32_t>(x) * 374761393u) ^ (static_cast<uint32_t>(z) * 668265263u);
    h = (h ^ (h >> 13)) * 1274126177u;
    return static_cast<float>(h & 0xffffff) / static_cast<float>(0xffffff);
  }
  float at(float x, float z) const {
    int x0 = static_cast<int>(std::floor(x)), z0 = static_cast<int>(std::floor(z));
    float fx = x - x0, fz = z - z0;
    auto s = [](float t) { return t * t * (3 - 2 * t); };
    float a = lattice(x0, z0), b = lattice(x0 + 1, z0), c = lattice(x0, z0 + 1), d = lattice(x0 + 1, z0 + 1);
    return lerpf(lerpf(a, b, s(fx)), lerpf(c, d, s(fx)), s(fz));
  }
  uint32_t seed_;
};

float river_x(float z) { return 35 * std::sin(z * 0.02f) + 10; }

struct HorizonRing;
void add_edge_tree(HorizonRing& ring, int i, float x, float z);
void add_edge_block(HorizonRing& ring, int i, float x, float z);
void add_edge_rock(HorizonRing& ring, int i, float x, float z);

// What stands on the hills beyond the battlefield: `count` props, each `from` to `to` metres out
// past the terrain's edge, made and placed by `add`.
struct EdgeProps {
  int count;
  float from, to;
  void (*add)(HorizonRing& ring, int i, float x, float z);
};

// Everything that tells the jungle, the city and the desert apart, one row each.
struct ThemeLook {
  const char* name;  // picks the ground's detail texture
  // Render settings: the sky's zenith and horizon (the fog takes the horizon's), ambient light.
  Color sky, horizon, ambient;
  float cloud_cover;
  // Ground colours by height and slope, as the render settings' ground layers name them.
  Color low, mid, high, steep;
  float low_to_mid, mid_to_high, steep_from;
  // The sun's angle, strength and colour.
  Vec3 sun_euler;
  float sun_intensity;
  Color sun_color;
  bool dunes;    // sand waves across the terrain and the hills beyond it
  bool river;    // the only theme whose levels may have a river
  bool streets;  // a grid of roads between the houses
  // Undergrowth (drawn only): so many per tree plus a fixed number, two shapes taken in turn.
  int bushes_per_tree, bushes_extra;
  int bush_shapes[2];
  float horizon_rise;  // how high the hills beyond the battlefield climb
  EdgeProps edge;
};

// In LevelTheme order.
constexpr ThemeLook kThemes[] = {
    // Jungle: a morning sun low in the east, undergrowth, a tree line on the hills.
    {.name = "jungle",
     .sky = {0.30f, 0.52f, 0.82f, 1}, .horizon = {0.70f, 0.80f, 0.84f, 1}, .ambient = {0.34f, 0.38f, 0.40f, 1},
     .cloud_cover = 0.45f,
     .low = {0.36f, 0.31f, 0.21f, 1}, .mid = {0.25f, 0.35f, 0.15f, 1}, .high = {0.21f, 0.30f, 0.13f, 1},
     .steep = {0.42f, 0.39f, 0.33f, 1}, .low_to_mid = -0.1f, .mid_to_high = 4, .steep_from = 0.22f,
     .sun_euler = {38, 62, 0}, .sun_intensity = 1.0f, .sun_color = {1, 0.93f, 0.8f, 1},
     .dunes = false, .river = true, .streets = false,
     .bushes_per_tree = 2, .bushes_extra = 0, .bush_shapes = {0, 1},
     .horizon_rise = 34, .edge = {240, 8, 70, add_edge_tree}},
    // City: an afternoon sun from the south-west, streets, a skyline of blocks.
    {.name = "city",
     .sky = {0.40f, 0.55f, 0.74f, 1}, .horizon = {0.74f, 0.76f, 0.78f, 1}, .ambient = {0.38f, 0.38f, 0.42f, 1},
     .cloud_cover = 0.6f,
     .low = {0.34f, 0.34f, 0.35f, 1}, .mid = {0.38f, 0.37f, 0.36f, 1}, .high = {0.36f, 0.40f, 0.26f, 1},
     .steep = {0.44f, 0.42f, 0.38f, 1}, .low_to_mid = -2, .mid_to_high = 3.5f, .steep_from = 0.25f,
     .sun_euler = {46, -35, 0}, .sun_intensity = 1.0f, .sun_color = {1, 0.97f, 0.92f, 1},
     .dunes = false, .river = false, .streets = true,
     .bushes_per_tree = 0, .bushes_extra = 0, .bush_shapes = {0, 1},
     .horizon_rise = 14, .edge = {90, 10, 60, add_edge_block}},
    // Desert: a high, harsh sun, dunes, dry scrub, rock mesas on the horizon.
    {.name = "desert",
     .sky = {0.36f, 0.56f, 0.80f, 1}, .horizon = {0.88f, 0.82f, 0.70f, 1}, .ambient = {0.40f, 0.38f, 0.36f, 1},
     .cloud_cover = 0.2f,
     .low = {0.52f, 0.41f, 0.27f, 1}, .mid = {0.62f, 0.51f, 0.34f, 1}, .high = {0.68f, 0.57f, 0.40f, 1},
     .steep = {0.50f, 0.36f, 0.25f, 1}, .low_to_mid = -0.5f, .mid_to_high = 3, .steep_from = 0.3f,
     .sun_euler = {60, 150, 0}, .sun_intensity = 1.05f, .sun_color = {1, 0.95f, 0.84f, 1},
     .dunes = true, .river = false, .streets = false,
     .bushes_per_tree = 0, .bushes_extra = 40, .bush_shapes = {2, 2},
     .horizon_rise = 22, .edge = {60, 20, 120, add_edge_rock}},
};
static_assert(std::size(kThemes) == 3, "one row per LevelTheme");

const ThemeLook& theme_look(LevelTheme theme) {
  auto i = static_cast<size_t>(theme);
  return kThemes[i < std::size(kThemes) ? i : 0];
}

// Heights row by row along z, columns along x, for a square of `samples` a side.
std::vector<float> make_heights(const LevelLayout& L, const ThemeLook& look, int samples, float cell) {
  Noise n(L.terrain_seed);
  std::vector<float> h(static_cast<size_t>(samples) * samples);
  float half = (samples - 1) * cell * 0.5f;
  for (int r = 0; r < samples; ++r)
    for (int c = 0; c < samples; ++c) {
      float x = c * cell - half, z = r * cell - half;
      float v = n.at(x / 40, z / 40) * 0.65f + n.at(x / 14, z / 14) * 0.35f;
      if (look.dunes) v = 0.5f + 0.5f * std::sin(x * 0.05f + n.at(x / 50, z / 50) * 4) * v;
      float y = (v - 0.35f) * L.terrain_height;
      // The battlefield in the middle stays gentle so tanks can fight on it.
      float d = std::sqrt(x * x + z * z) / half;
      y *= 0.35f + 0.65f * std::min(1.f, d * d * 1.4f);
      if (look.river && L.river) {
        float w = std::fabs(x - river_x(z));
        if (w < 9) y = std::min(y, -0.7f + w * 0.05f);
      }
      h[static_cast<size_t>(r) * samples + c] = y;
    }
  return h;
}

MaterialPtr ground_material(World& world, const ThemeLook& look) {
  // Ground shading: the layers come from the render settings (apply_theme_look), the texture
  // adds detail noise at two scales (painted only when a window shows it).
  auto m = make_material({1, 1, 1, 1}, RenderModule::drawn(world) ? ground_detail_texture(look.name) : nullptr);
  m->shading = Shading::Ground;
  m->texture_scale = {40, 40};
  return m;
}

void aim_sun(World& world, const ThemeLook& look) {
  RenderModule* render = RenderModule::of(world);
  if (!render) return;
  for (Light* l : render->lights) {
    if (l->light_type != LightType::Directional) continue;
    l->transform().set_euler_angles(look.sun_euler);
    l->intensity = look.sun_intensity;
    l->color = look.sun_color;
    return;
  }
}

// ---- The horizon -------------------------------------------------------------------------------

constexpr float kHorizonReach = 230;  // metres of skirt beyond its inner edge
constexpr float kHorizonStep = 10;    // the skirt's grid spacing

// Ground beyond the battlefield: a skirt from a little inside the terrain's edge outwards, rising
// into hills (or dunes) that close the view, so the world never ends in an edge. Its height is
// shared by the skirt's mesh and the props standing on it.
struct Horizon {
  Horizon(const BattleGround& ground, const LevelLayout& L, const ThemeLook& theme)
      : g(ground), look(theme), inner(ground.size * 0.5f - 6), n(L.terrain_seed + 101) {}
  const BattleGround& g;
  const ThemeLook& look;
  float inner;  // where the skirt starts
  Noise n;
  float height(float x, float z) const {
    float d = std::max(std::abs(x), std::abs(z)) - inner;
    float base = g.height_at(x, z);
    if (d <= 6) return base - 0.6f + 0.5f * std::max(0.f, d) / 6;
    float t = std::clamp((d - 6) / 90, 0.f, 1.f);
    float hills = n.at(x / 45, z / 45) * 0.7f + n.at(x / 16, z / 16) * 0.3f;
    if (look.dunes) hills = 0.5f + 0.5f * std::sin(x * 0.045f + z * 0.02f + hills * 5);
    return base - 0.1f + look.horizon_rise * t * t * (3 - 2 * t) * (0.45f + 0.75f * hills);
  }
};

// Smooth normals from the neighbours, for a grid of `cells` a side, pointing up.
void smooth_grid_normals(Mesh& m, int cells) {
  int row = cells + 1;
  for (int r = 0; r <= cells; ++r)
    for (int c = 0; c <= cells; ++c) {
      auto at = [&](int cc, int rr) { return m.vertices[static_cast<size_t>(std::clamp(rr, 0, cells) * row + std::clamp(cc, 0, cells))].position; };
      Vec3 dx = at(c + 1, r) - at(c - 1, r), dz = at(c, r + 1) - at(c, r - 1);
      Vec3 nn = safe_normalize(glm::cross(dz, dx));
      if (nn.y < 0) nn = -nn;
      m.vertices[static_cast<size_t>(r * row + c)].normal = nn;
    }
}

MeshPtr horizon_skirt_mesh(const Horizon& h) {
  const float inner = h.inner, step = kHorizonStep;
  int cells = static_cast<int>(std::ceil((inner + kHorizonReach) * 2 / step));
  float origin = -(cells * step) * 0.5f;
  auto m = std::make_shared<Mesh>();
  m->name = "horizon";
  int row = cells + 1;
  for (int r = 0; r <= cells; ++r)
    for (int c = 0; c <= cells; ++c) {
      float x = origin + c * step, z = origin + r * step;
      // Vertices that fall just inside the terrain snap onto its edge line, so the skirt meets it.
      float cx = std::abs(x) < inner ? x : std::copysign(std::max(std::abs(x), inner), x);
      float cz = std::abs(z) < inner ? z : std::copysign(std::max(std::abs(z), inner), z);
      m->vertices.push_back({{cx, h.height(cx, cz), cz}, {0, 1, 0}, {cx / 40, cz / 40}});
    }
  for (int r = 0; r < cells; ++r)
    for (int c = 0; c < cells; ++c) {
      float x0 = origin + c * step, z0 = origin + r * step;
      // Cells wholly inside the battlefield are the terrain's own.
      if (x0 > -inner && x0 + step < inner && z0 > -inner && z0 + step < inner) continue;
      auto a = static_cast<uint32_t>(r * row + c);
      m->indices.insert(m->indices.end(), {a, a + static_cast<uint32_t>(row), a + 1, a + 1, a + static_cast<uint32_t>(row), a + static_cast<uint32_t>(row) + 1});
    }
  smooth_grid_normals(*m, cells);
  orient_triangles(*m);
  m->recompute_bounds();
  return m;
}

void add_horizon_skirt(World& world, const Horizon& h, const MaterialPtr& ground) {
  MeshPtr m = horizon_skirt_mesh(h);
  SceneObject* o = world.create_object("Horizon", h.g.root);
  auto* mr = o->add_component<MeshRenderer>();
  mr->mesh = m;
  mr->material = ground;
  mr->cast_shadows = false;
  mr->queue = 100;
}

// What the props on the horizon share while they are placed: their own random stream and the
// object they hang under.
struct HorizonRing {
  HorizonRing(World& world, const Horizon& horizon, const LevelLayout& L)
      : h(horizon), mb(world), rnd(static_cast<uint64_t>(L.terrain_seed) * 31 + 5),
        ring(world.create_object("HorizonProps", horizon.g.root)) {}
  const Horizon& h;
  ModelBuilder mb;
  Random rnd;
  SceneObject* ring;

  // A spot on one of the four sides, `from` to `to` metres out past the skirt's inner edge.
  void pick_spot(float from, float to, float& x, float& z) {
    float side = rnd.range(-h.inner - from, h.inner + from);
    float out = h.inner + rnd.range(from, to);
    switch (rnd.range(0, 4)) {
      case 0: x = side, z = out; break;
      case 1: x = side, z = -out; break;
      case 2: x = out, z = side; break;
      default: x = -out, z = side; break;
    }
  }
  void put(SceneObject* o, float x, float z, float yaw, float scale) const {
    o->set_parent(ring, false);
    o->transform().set_position({x, h.height(x, z) - 0.2f, z});
    o->transform().set_euler_angles({0, yaw, 0});
    o->transform().set_local_scale(Vec3(scale));
  }
};

void add_edge_tree(HorizonRing& r, int i, float x, float z) {
  // The scale is drawn before the yaw: the order the tree line has always been laid out in.
  float scale = r.rnd.range(1.3f, 2.2f);
  float yaw = r.rnd.range(0.f, 360.f);
  r.put(r.mb.tree("EdgeTree", nullptr, i % 4 == 1 ? 3 : (i % 3)), x, z, yaw, scale);
}

void add_edge_block(HorizonRing& r, int i, float x, float z) {
  // A few shapes only, so the skyline batches into few draws.
  SceneObject* h = r.mb.city_house("EdgeBlock", i % 9, 4 + 2 * (i % 2), i % 3 == 0 ? 15.f : 12.f, 12);
  r.put(h, x, z, std::round(r.rnd.range(0.f, 4.f)) * 90, 1);
}

void add_edge_rock(HorizonRing& r, int i, float x, float z) {
  SceneObject* rock = r.mb.rock("EdgeRock", nullptr, i % 3);
  float scale = r.rnd.range(3.f, 9.f);
  r.put(rock, x, z, r.rnd.range(0.f, 360.f), scale);
  // Half sunk, as weathered outcrops; always the detailed shape, it is large.
  rock->transform().set_position(rock->transform().position() - Vec3(0, scale * 0.3f, 0));
  if (auto* mr = rock->get_component_in_children<MeshRenderer>()) mr->lod_distance = 0;
}

// What stands on the horizon: a tree line, a skyline of blocks, or rock mesas.
void add_horizon_props(World& world, const Horizon& h, const LevelLayout& L) {
  HorizonRing ring(world, h, L);
  const EdgeProps& edge = h.look.edge;
  float x = 0, z = 0;
  for (int i = 0; i < edge.count; ++i) {
    ring.pick_spot(edge.from, edge.to, x, z);
    edge.add(ring, i, x, z);
  }
}

void add_horizon(World& world, const BattleGround& g, const LevelLayout& L, const ThemeLook& look,
                 const MaterialPtr& ground) {
  Horizon h(g, L, look);
  add_horizon_skirt(world, h, ground);
  add_horizon_props(world, h, L);
}

// ---- The battlefield ---------------------------------------------------------------------------


void block(SceneObject* o, const Vec3& size, const Vec3& center) {
  auto* c = o->add_component<BoxCollider>();
  c->size = size;
  c->center = center;
}

// What the steps of the ground's build share: the level and its theme's row, the ground being
// made, and what one step makes for a later one.
struct GroundBuild {
  GroundBuild(World& w, const LevelLayout& layout)
      : world(w), L(layout), look(theme_look(layout.theme)), mb(w, true) {}
  World& world;
  const LevelLayout& L;
  const ThemeLook& look;
  BattleGround g;
  float half = 0;  // of the terrain's side
  ModelBuilder mb;  // its trees, rocks and houses are solid where they are drawn
  std::vector<HouseFootprint> footprints;  // the houses', which the streets go round
  // The barricades' and ruins' shapes, made once and shared by every copy.
  MeshPtr barrier, barrier_band, ruin_wall;
  MaterialPtr concrete, band_paint, ruin;

  bool has_river() const { return look.river && L.river; }
  // Props keep clear of the spawn point, the placed enemies, the bases and the health box.
  bool clear_spot(float x, float z) const {
    Vec2 p{x, z};
    if (glm::length(p - Vec2(L.spawn_position.x, L.spawn_position.z)) < 18) return false;
    for (auto& e : L.enemies)
      if (glm::length(p - e.position) < 8) return false;
    for (auto& b : L.bases)
      if (glm::length(p - b.position) < 12) return false;
    return glm::length(p - L.health_box) > 5;
  }
  void place(SceneObject* o, Vec2 at, float yaw) const {
    o->set_parent(g.root, false);
    o->transform().set_position({at.x, g.height_at(at.x, at.y), at.y});
    o->transform().set_euler_angles({0, yaw, 0});
  }
};

// The heightfield's size and heights, and the level's root object.
void shape_ground(GroundBuild& b, const std::string& name) {
  BattleGround& g = b.g;
  g.root = b.world.create_object(name);
  g.cell = 2;
  g.samples = static_cast<int>(b.L.terrain_size / g.cell) + 1;
  g.size = (g.samples - 1) * g.cell;
  g.heights = make_heights(b.L, b.look, g.samples, g.cell);
  b.half = g.size * 0.5f;
}

// A static triangle mesh rather than a heightfield: its tree answers the posts' long sight rays
// several times faster than a heightfield's cell walk.
void add_terrain_collider(SceneObject* terrain, const BattleGround& g) {
  auto* tc = terrain->add_component<MeshCollider>();
  int n = g.samples;
  tc->vertices.reserve(static_cast<size_t>(n) * n);
  for (int r = 0; r < n; ++r)
    for (int c = 0; c < n; ++c) tc->vertices.push_back({c * g.cell, g.heights[static_cast<size_t>(r) * n + c], r * g.cell});
  tc->indices.reserve(static_cast<size_t>(n - 1) * (n - 1) * 6);
  for (int r = 0; r + 1 < n; ++r)
    for (int c = 0; c + 1 < n; ++c) {
      int a = r * n + c, b = a + 1, d = a + n, e = d + 1;
      tc->indices.insert(tc->indices.end(), {a, d, b, b, d, e});
    }
  // Its tree builds on a worker while the rest of the battle is put together.
  tc->build_shape_ahead();
}

void add_terrain(GroundBuild& b) {
  TerrainDesc desc;
  desc.heights = b.g.heights;
  desc.cols = desc.rows = b.g.samples;
  desc.cell = b.g.cell;
  SceneObject* terrain = build_terrain(b.world, desc, ground_material(b.world, b.look), b.g.root);
  if (!terrain) return;
  terrain->transform().set_local_position({-b.half, 0, -b.half});
  add_terrain_collider(terrain, b.g);
}

void add_tree(GroundBuild& b, const PropPlacement& p, int i) {
  SceneObject* t = b.mb.tree("Tree" + std::to_string(i), nullptr, p.shape);
  t->transform().set_local_scale(Vec3(p.scale));
  b.place(t, p.position, p.yaw);
}

void add_rock(GroundBuild& b, const PropPlacement& p, int i) {
  SceneObject* r = b.mb.rock("Rock" + std::to_string(i), nullptr, p.shape);
  r->transform().set_local_scale(Vec3(p.scale));
  b.place(r, p.position, p.yaw);
}

void add_house(GroundBuild& b, const PropPlacement& p, int i) {
  SceneObject* h = b.world.create_object("House" + std::to_string(i));
  const float s = p.scale, sy = p.height;
  h->transform().set_local_scale({s, sy, s});
  // The house fills a 6 by 5 by 6 block (scaled) with whole storeys; its walls are its collider.
  int floors = std::max(1, static_cast<int>(std::lround((5 * sy - 0.3f) / 3)));
  SceneObject* v = b.mb.city_house("Visual", p.shape, floors, 6 * s, 6 * s, h);
  v->transform().set_local_scale({1 / s, (5 * sy - 0.3f) / (floors * 3.f) / sy, 1 / s});
  b.place(h, p.position, std::round(p.yaw / 90) * 90);
  b.footprints.push_back({p.position, 3 * s});
}

// A concrete road barrier: a wide foot, sloped faces.
MeshPtr barrier_mesh() {
  MeshBuilder b;
  b.set_projected_uv(0.5f);
  b.tapered(0, 0.3f, {1.75f, 0.32f}, {1.75f, 0.3f});
  b.tapered(0.3f, 1.0f, {1.75f, 0.3f}, {1.75f, 0.12f});
  return b.build("barrier");
}

// The barrier's painted band, along both sloped faces.
MeshPtr barrier_band_mesh() {
  MeshBuilder b;
  b.box({0, 0.82f, 0.16f}, {3.5f, 0.14f, 0.02f}, {-15, 0, 0});
  b.box({0, 0.82f, -0.16f}, {3.5f, 0.14f, 0.02f}, {15, 0, 0});
  return b.build("barrier_band");
}

// Broken walls one unit high (the object's scale sets the height): a jagged top, a doorway, and
// a side wall falling away; fallen blocks at its foot.
MeshPtr ruin_wall_mesh() {
  MeshBuilder b;
  b.set_projected_uv(0.45f);
  const float tops[6] = {1.0f, 0.82f, 0.95f, 0.6f, 0.72f, 0.4f};
  for (int k = 0; k < 6; ++k) {
    if (k == 2) continue;  // the doorway
    b.box({-2.5f + 0.4166f + k * 0.833f, tops[k] * 0.5f, 0}, {0.84f, tops[k], 0.8f});
  }
  b.box({-2.5f + 0.4166f + 2 * 0.833f, 0.92f, 0}, {0.84f, 0.16f, 0.8f});
  b.box({-2.1f, 0.3f, 1.3f}, {0.8f, 0.6f, 2.6f});
  b.box({-2.1f, 0.15f, 2.9f}, {0.7f, 0.3f, 0.6f}, {0, 20, 12});
  b.box({1.2f, 0.08f, 1.0f}, {0.7f, 0.16f, 0.5f}, {0, 35, 0});
  b.box({0.3f, 0.1f, -1.1f}, {0.6f, 0.2f, 0.6f}, {5, 60, 0});
  return b.build("ruin_wall");
}

void make_prop_shapes(GroundBuild& b) {
  b.barrier = barrier_mesh();
  b.ruin_wall = ruin_wall_mesh();
  b.concrete = make_material({0.66f, 0.64f, 0.6f, 1}, RenderModule::drawn(b.world) ? ground_detail_texture("city") : nullptr);
  b.band_paint = ModelBuilder::solid({0.85f, 0.65f, 0.1f, 1});
  b.barrier_band = barrier_band_mesh();
  b.ruin = make_material({0.86f, 0.76f, 0.6f, 1}, RenderModule::drawn(b.world) ? ground_detail_texture("desert") : nullptr);
}

void add_barricade(GroundBuild& b, const PropPlacement& p, int i) {
  SceneObject* o = b.world.create_object("Barricade" + std::to_string(i));
  b.mb.mesh_part(o, "Slab", b.barrier, b.concrete);
  b.mb.mesh_part(o, "Stripe", b.barrier_band, b.band_paint);
  b.place(o, p.position, p.yaw);
  block(o, {3.5f, 1, 0.6f}, {0, 0.5f, 0});
}

void add_ruin(GroundBuild& b, const PropPlacement& p, int i) {
  const float hgt = p.height;
  SceneObject* r = b.world.create_object("Ruin" + std::to_string(i));
  SceneObject* v = b.mb.mesh_part(r, "Walls", b.ruin_wall, b.ruin);
  v->transform().set_local_scale({1, hgt, 1});
  b.place(r, p.position, p.yaw);
  block(r, {5, hgt, 0.8f}, {0, hgt * 0.5f, 0});
}

// How each kind of prop is made, in PropKind order: the build takes the kinds in this order, as
// scene order decides the random sequence the battle draws from.
using AddProp = void (*)(GroundBuild&, const PropPlacement&, int);
constexpr AddProp kAddProp[] = {add_tree, add_rock, add_house, add_barricade, add_ruin};
static_assert(std::size(kAddProp) == kPropKindCount, "one maker per PropKind");

// Every placed prop of one kind, named by its index in the kind's list.
void add_props(GroundBuild& b, PropKind kind) {
  int i = 0;
  for (const PropPlacement& p : b.L.props)
    if (p.kind == kind) kAddProp[static_cast<size_t>(kind)](b, p, i++);
}

void add_river(GroundBuild& b) {
  if (!b.has_river()) return;
  auto water = make_material({0.10f, 0.22f, 0.22f, 0.86f});
  water->shading = Shading::Water;
  const BattleGround& g = b.g;
  for (int i = 0; i < 12; ++i) {
    float z = -b.half + (i + 0.5f) * g.size / 12;
    SceneObject* w = b.mb.part(g.root, "River" + std::to_string(i), "plane", {river_x(z), -0.4f, z},
                               {16, 1, g.size / 12 + 4}, water, {0, std::atan(0.7f * std::cos(z * 0.02f)) * 57.3f, 0});
    w->get_component<MeshRenderer>()->cast_shadows = false;
  }
}

// Undergrowth in the jungle, dry scrub in the desert: visual only, its own random stream so the
// placed props stay where they are.
void add_undergrowth(GroundBuild& b) {
  const LevelLayout& L = b.L;
  Random deco(static_cast<uint64_t>(L.terrain_seed) * 104729 + 3);
  int trees = 0;
  for (const PropPlacement& p : L.props) trees += p.kind == PropKind::Tree;
  int bushes = trees * b.look.bushes_per_tree + b.look.bushes_extra;
  SceneObject* undergrowth = b.world.create_object("Undergrowth", b.g.root);
  float half = b.half;
  for (int i = 0, tries = 0; i < bushes && tries < bushes * 10; ++tries) {
    float x = deco.range(-half + 4, half - 4), z = deco.range(-half + 4, half - 4);
    if (!b.clear_spot(x, z)) continue;
    if (b.has_river() && std::fabs(x - river_x(z)) < 9.5f) continue;
    SceneObject* bush = b.mb.bush("Bush", b.look.bush_shapes[i % 2], undergrowth);
    bush->transform().set_position({x, b.g.height_at(x, z) - 0.1f, z});
    bush->transform().set_euler_angles({0, deco.range(0.f, 360.f), 0});
    bush->transform().set_local_scale(Vec3(deco.range(0.7f, 1.6f)));
    ++i;
  }
}

}  // namespace

float BattleGround::height_at(float x, float z) const {
  if (samples < 2) return 0;
  float half = (samples - 1) * cell * 0.5f;
  float fx = std::clamp((x + half) / cell, 0.f, samples - 1.001f);
  float fz = std::clamp((z + half) / cell, 0.f, samples - 1.001f);
  int c = static_cast<int>(fx), r = static_cast<int>(fz);
  float tx = fx - c, tz = fz - r;
  auto H = [&](int cc, int rr) { return heights[static_cast<size_t>(rr) * samples + cc]; };
  return lerpf(lerpf(H(c, r), H(c + 1, r), tx), lerpf(H(c, r + 1), H(c + 1, r + 1), tx), tz);
}

BattleGround build_battle_ground(World& world, const LevelLayout& L, const std::string& name) {
  GroundBuild b(world, L);
  shape_ground(b, name);
  add_terrain(b);
  add_props(b, PropKind::Tree);
  add_props(b, PropKind::Rock);
  add_props(b, PropKind::House);
  make_prop_shapes(b);
  add_props(b, PropKind::Barricade);
  add_props(b, PropKind::Ruin);
  add_river(b);
  if (RenderModule::drawn(world)) {
    add_undergrowth(b);
    if (b.look.streets) add_streets(world, b.g, b.footprints);
    add_horizon(world, b.g, L, b.look, ground_material(world, b.look));
  }
  aim_sun(world, b.look);
  return std::move(b.g);
}

void apply_theme_look(World& world, LevelTheme theme) {
  RenderModule* render = RenderModule::of(world);
  if (!render) return;
  const ThemeLook& t = theme_look(theme);
  RenderSettings& s = render->settings;
  s.sky_color = t.sky;
  s.horizon_color = t.horizon;
  s.ambient = t.ambient;
  s.cloud_cover = t.cloud_cover;
  GroundLayers& g = s.ground;
  g.low = t.low, g.mid = t.mid, g.high = t.high, g.steep = t.steep;
  g.low_to_mid = t.low_to_mid, g.mid_to_high = t.mid_to_high, g.steep_from = t.steep_from;
  // Fog fades to the horizon, so distant hills melt into the sky.
  s.fog_color = s.horizon_color;
  s.fog = true;
  s.fog_start = 70;
  s.fog_end = 330;
}

}  // namespace tf
