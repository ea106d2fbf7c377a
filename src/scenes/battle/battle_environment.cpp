#include "scenes/battle/battle_environment.h"

#include <cmath>

#include "engine/physics/box_collider.h"
#include "engine/physics/mesh_collider.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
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

// Heights row by row along z, columns along x, for a square of `samples` a side.
std::vector<float> make_heights(const LevelLayout& L, int samples, float cell) {
  Noise n(L.terrain_seed);
  std::vector<float> h(static_cast<size_t>(samples) * samples);
  float half = (samples - 1) * cell * 0.5f;
  for (int r = 0; r < samples; ++r)
    for (int c = 0; c < samples; ++c) {
      float x = c * cell - half, z = r * cell - half;
      float v = n.at(x / 40, z / 40) * 0.65f + n.at(x / 14, z / 14) * 0.35f;
      if (L.theme == LevelTheme::Desert) v = 0.5f + 0.5f * std::sin(x * 0.05f + n.at(x / 50, z / 50) * 4) * v;
      float y = (v - 0.35f) * L.terrain_height;
      // The battlefield in the middle stays gentle so tanks can fight on it.
      float d = std::sqrt(x * x + z * z) / half;
      y *= 0.35f + 0.65f * std::min(1.f, d * d * 1.4f);
      if (L.theme == LevelTheme::Jungle && L.props.river) {
        float w = std::fabs(x - river_x(z));
        if (w < 9) y = std::min(y, -0.7f + w * 0.05f);
      }
      h[static_cast<size_t>(r) * samples + c] = y;
    }
  return h;
}

MaterialPtr ground_material(LevelTheme t) {
  switch (t) {
    case LevelTheme::Jungle: {
      auto m = make_material({0.85f, 0.95f, 0.8f, 1}, grass_texture());
      m->texture_scale = {24, 24};
      return m;
    }
    case LevelTheme::City: {
      auto m = make_material({0.9f, 0.9f, 0.92f, 1}, asphalt_texture());
      m->texture_scale = {30, 30};
      return m;
    }
    case LevelTheme::Desert: {
      auto m = make_material({1, 0.96f, 0.88f, 1}, sand_texture());
      m->texture_scale = {20, 20};
      return m;
    }
  }
  return make_material({1, 1, 1, 1});
}

void block(SceneObject* o, const Vec3& size, const Vec3& center) {
  auto* c = o->add_component<BoxCollider>();
  c->size = size;
  c->center = center;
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
  BattleGround g;
  g.root = world.create_object(name);
  g.cell = 2;
  g.samples = static_cast<int>(L.terrain_size / g.cell) + 1;
  g.size = (g.samples - 1) * g.cell;
  g.heights = make_heights(L, g.samples, g.cell);
  float half = g.size * 0.5f;

  TerrainDesc desc;
  desc.heights = g.heights;
  desc.cols = desc.rows = g.samples;
  desc.cell = g.cell;
  SceneObject* terrain = build_terrain(world, desc, ground_material(L.theme), g.root);
  if (terrain) {
    terrain->transform().set_local_position({-half, 0, -half});
    // A static triangle mesh rather than a heightfield: its tree answers the posts' long sight
    // rays several times faster than a heightfield's cell walk.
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
  }

  ModelBuilder mb(world);
  Random rnd(static_cast<uint64_t>(L.terrain_seed) * 7919 + 17);
  // Props keep clear of the spawn point and of the placed enemies.
  auto clear_spot = [&](float x, float z) {
    Vec2 p{x, z};
    if (glm::length(p - Vec2(L.spawn_position.x, L.spawn_position.z)) < 18) return false;
    for (auto& e : L.enemies)
      if (glm::length(p - e.position) < 8) return false;
    for (auto& b : L.bases)
      if (glm::length(p - b.position) < 12) return false;
    return glm::length(p - L.health_box) > 5;
  };
  auto place = [&](SceneObject* o, float x, float z, float yaw) {
    o->set_parent(g.root, false);
    o->transform().set_position({x, g.height_at(x, z), z});
    o->transform().set_euler_angles({0, yaw, 0});
  };
  auto scatter = [&](int count, float margin, auto make) {
    int placed = 0;
    for (int tries = 0; placed < count && tries < count * 20; ++tries) {
      float x = rnd.range(-half + margin, half - margin), z = rnd.range(-half + margin, half - margin);
      if (!clear_spot(x, z)) continue;
      if (L.theme == LevelTheme::Jungle && L.props.river && std::fabs(x - river_x(z)) < 11) continue;
      make(x, z, rnd.range(0.f, 360.f), placed++);
    }
  };

  scatter(L.props.trees, 6, [&](float x, float z, float yaw, int i) {
    SceneObject* t = mb.tree("Tree" + std::to_string(i));
    float s = rnd.range(0.8f, 1.5f);
    t->transform().set_local_scale(Vec3(s));
    place(t, x, z, yaw);
    block(t, {0.8f, 4, 0.8f}, {0, 2, 0});
  });
  scatter(L.props.rocks, 6, [&](float x, float z, float yaw, int i) {
    SceneObject* r = mb.rock("Rock" + std::to_string(i));
    float s = rnd.range(0.8f, 2.2f);
    r->transform().set_local_scale(Vec3(s));
    place(r, x, z, yaw);
    block(r, {1.8f, 1.4f, 1.8f}, {0, 0.6f, 0});
  });
  Color walls[] = {{0.75f, 0.7f, 0.62f, 1}, {0.6f, 0.62f, 0.66f, 1}, {0.7f, 0.55f, 0.45f, 1}};
  Color roofs[] = {{0.45f, 0.2f, 0.15f, 1}, {0.3f, 0.3f, 0.32f, 1}};
  scatter(L.props.houses, 14, [&](float x, float z, float yaw, int i) {
    SceneObject* h = mb.house("House" + std::to_string(i), walls[i % 3], roofs[i % 2]);
    float s = rnd.range(1.0f, 1.8f);
    h->transform().set_local_scale({s, rnd.range(1.0f, 2.5f), s});
    place(h, x, z, std::round(yaw / 90) * 90);
    block(h, {6, 5, 6}, {0, 2.5f, 0});
  });
  MaterialPtr concrete = ModelBuilder::solid({0.62f, 0.6f, 0.55f, 1});
  MaterialPtr stripe = ModelBuilder::solid({0.85f, 0.65f, 0.1f, 1});
  scatter(L.props.barricades, 10, [&](float x, float z, float yaw, int i) {
    SceneObject* b = world.create_object("Barricade" + std::to_string(i));
    mb.part(b, "Slab", "box", {0, 0.5f, 0}, {3.5f, 1, 0.6f}, concrete);
    mb.part(b, "Stripe", "box", {0, 0.85f, 0.31f}, {3.5f, 0.15f, 0.02f}, stripe);
    place(b, x, z, yaw);
    block(b, {3.5f, 1, 0.6f}, {0, 0.5f, 0});
  });
  MaterialPtr ruin = ModelBuilder::solid({0.72f, 0.62f, 0.46f, 1});
  scatter(L.props.ruins, 12, [&](float x, float z, float yaw, int i) {
    SceneObject* r = world.create_object("Ruin" + std::to_string(i));
    float hgt = rnd.range(1.5f, 4.f);
    mb.part(r, "WallA", "box", {0, hgt * 0.5f, 0}, {5, hgt, 0.8f}, ruin);
    mb.part(r, "WallB", "box", {-2.1f, hgt * 0.35f, 1.8f}, {0.8f, hgt * 0.7f, 3.6f}, ruin);
    place(r, x, z, yaw);
    block(r, {5, hgt, 0.8f}, {0, hgt * 0.5f, 0});
  });
  if (L.theme == LevelTheme::Jungle && L.props.river) {
    auto water = make_material({0.25f, 0.45f, 0.6f, 0.9f});
    water->emissive = {0.02f, 0.05f, 0.08f, 1};
    for (int i = 0; i < 12; ++i) {
      float z = -half + (i + 0.5f) * g.size / 12;
      SceneObject* w = mb.part(g.root, "River" + std::to_string(i), "plane", {river_x(z), -0.4f, z},
                               {16, 1, g.size / 12 + 4}, water, {0, std::atan(0.7f * std::cos(z * 0.02f)) * 57.3f, 0});
      w->get_component<MeshRenderer>()->cast_shadows = false;
    }
  }
  return g;
}

void apply_theme_look(World& world, LevelTheme theme) {
  RenderModule* render = RenderModule::of(world);
  if (!render) return;
  RenderSettings& s = render->settings;
  switch (theme) {
    case LevelTheme::Jungle:
      s.sky_color = {0.52f, 0.70f, 0.88f, 1};
      s.fog_color = {0.62f, 0.74f, 0.72f, 1};
      s.ambient = {0.36f, 0.40f, 0.36f, 1};
      break;
    case LevelTheme::City:
      s.sky_color = {0.60f, 0.66f, 0.74f, 1};
      s.fog_color = {0.66f, 0.68f, 0.72f, 1};
      s.ambient = {0.38f, 0.38f, 0.42f, 1};
      break;
    case LevelTheme::Desert:
      s.sky_color = {0.72f, 0.78f, 0.86f, 1};
      s.fog_color = {0.86f, 0.78f, 0.64f, 1};
      s.ambient = {0.46f, 0.42f, 0.36f, 1};
      break;
  }
  s.fog = true;
  s.fog_start = 70;
  s.fog_end = 280;
}

}  // namespace tf
