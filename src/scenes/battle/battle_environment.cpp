/*
 * Builds a level's ground and props from its layout and sets the look of its theme.
 * build_battle_ground computes a grid of heights first, because the terrain mesh, its collider and
 * the placement of props all read that grid. Props that block are then scattered from a random
 * stream seeded by the layout. When the world is drawn, undergrowth, streets and a ring of distant
 * scenery follow from streams of their own, so a headless run places the same obstacles. The sun
 * is aimed last, while apply_theme_look is a separate call that writes sky, ground layers and fog
 * into the render settings.
 */
#include "scenes/battle/battle_environment.h"

#include <cmath>

#include "engine/physics/box_collider.h"
#include "engine/physics/mesh_collider.h"
#include "engine/render/light.h"
#include "engine/render/mesh_builder.h"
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
  // The seed is mixed in unsigned arithmetic, where overflow wraps in a defined way, so a negative
  // or large seed is fine.
  explicit Noise(int seed) : seed_(static_cast<uint32_t>(seed) * 2654435761u + 1013904223u) {}
  // Hashes one lattice corner to a value from 0 to 1, both included. The casts to unsigned let
  // negative coordinates wrap instead of overflowing.
  float lattice(int x, int z) const {
    uint32_t h = seed_ ^ (static_cast<uint32_t>(x) * 374761393u) ^ (static_cast<uint32_t>(z) * 668265263u);
    h = (h ^ (h >> 13)) * 1274126177u;
    return static_cast<float>(h & 0xffffff) / static_cast<float>(0xffffff);
  }
  float at(float x, float z) const {
    // floor, not a plain cast, keeps the fractions in 0 to 1 left of the origin: x = -0.3 gives x0
    // = -1 and fx = 0.7, where truncation would give 0 and -0.3.
    int x0 = static_cast<int>(std::floor(x)), z0 = static_cast<int>(std::floor(z));
    float fx = x - x0, fz = z - z0;
    // Eases the blend so its slope is zero at both ends, which hides creases along lattice lines;
    // t = 0.25 becomes about 0.156.
    auto s = [](float t) { return t * t * (3 - 2 * t); };
    float a = lattice(x0, z0), b = lattice(x0 + 1, z0), c = lattice(x0, z0 + 1), d = lattice(x0 + 1, z0 + 1);
    return lerpf(lerpf(a, b, s(fx)), lerpf(c, d, s(fx)), s(fz));
  }
  uint32_t seed_;
};

// The x of the river's centre line at a given z, swinging between -25 and 45. The carved bed, the
// clearance for props and the water planes all use it, so they stay aligned when the curve
// changes.
float river_x(float z) { return 35 * std::sin(z * 0.02f) + 10; }

// Declared early because build_battle_ground calls it; the definition is in the unnamed namespace
// further down.
void aim_sun(World& world, LevelTheme theme);

// Heights row by row along z, columns along x, for a square of `samples` a side.
std::vector<float> make_heights(const LevelLayout& L, int samples, float cell) {
  Noise n(L.terrain_seed);
  std::vector<float> h(static_cast<size_t>(samples) * samples);
  float half = (samples - 1) * cell * 0.5f;
  for (int r = 0; r < samples; ++r)
    for (int c = 0; c < samples; ++c) {
      // The grid is centred on the origin: the first sample lies at -half and the last at +half,
      // the same mapping BattleGround::height_at inverts.
      float x = c * cell - half, z = r * cell - half;
      // The weights add up to 1, so v stays within 0 to 1: broad shapes 40 units across with finer
      // ones of 14 on top.
      float v = n.at(x / 40, z / 40) * 0.65f + n.at(x / 14, z / 14) * 0.35f;
      // Dunes are a sine wave along x whose phase is bent by noise; the old v scales the wave's
      // height, and the result still lies within 0 to 1.
      if (L.theme == LevelTheme::Desert) v = 0.5f + 0.5f * std::sin(x * 0.05f + n.at(x / 50, z / 50) * 4) * v;
      // Heights run from -0.35 to 0.65 of terrain_height before the middle is flattened, so part
      // of the ground lies below zero.
      float y = (v - 0.35f) * L.terrain_height;
      // The battlefield in the middle stays gentle so tanks can fight on it.
      float d = std::sqrt(x * x + z * z) / half;
      // Heights keep 35% at the centre and reach full size at about 0.85 of the half width.
      // Halfway out, d = 0.5 gives 0.35 + 0.65 * 0.35, about 0.58.
      y *= 0.35f + 0.65f * std::min(1.f, d * d * 1.4f);
      if (L.theme == LevelTheme::Jungle && L.props.river) {
        float w = std::fabs(x - river_x(z));
        // The bed is at most -0.7 high at the centre line and -0.25 at 9 units out, so the water
        // at -0.4 meets this slope about 6 units from the middle. The min only ever lowers ground,
        // and it comes after the flattening so that the depth is not scaled away.
        if (w < 9) y = std::min(y, -0.7f + w * 0.05f);
      }
      h[static_cast<size_t>(r) * samples + c] = y;
    }
  return h;
}

// Used for both the terrain and the horizon skirt, so the two are shaded alike where they overlap.
// A theme other than city or desert takes the jungle texture.
MaterialPtr ground_material(World& world, LevelTheme t) {
  // Ground shading: the layers come from the render settings (apply_theme_look), the texture
  // adds detail noise at two scales (painted only when a window shows it).
  const char* theme = t == LevelTheme::City ? "city" : (t == LevelTheme::Desert ? "desert" : "jungle");
  auto m = make_material({1, 1, 1, 1}, RenderModule::drawn(world) ? ground_detail_texture(theme) : nullptr);
  m->shading = Shading::Ground;
  m->texture_scale = {40, 40};
  return m;
}

// The square a house covers, seen from above; center.y holds the world z. It has no angle, which
// works because houses are turned in quarter turns only.
struct Footprint {
  Vec2 center;
  float half;
};

// Ground beyond the battlefield: a skirt from a little inside the terrain's edge outwards, rising
// into hills (or dunes) that close the view, so the world never ends in an edge.
void add_horizon(World& world, const BattleGround& g, const LevelLayout& L, const MaterialPtr& ground) {
  // The skirt starts 6 units inside the terrain's edge, so the two surfaces overlap and leave no
  // gap to see through.
  float half = g.size * 0.5f, inner = half - 6, reach = 230, step = 10;
  Noise n(L.terrain_seed + 101);
  float rise = L.theme == LevelTheme::City ? 14 : (L.theme == LevelTheme::Desert ? 22 : 34);
  // Height of the skirt, also used to stand the distant props on it. Distance is taken along the
  // larger axis, so the hills follow the square outline of the ground. Past the terrain, height_at
  // returns the height at its edge, which serves as the base the hills rise from.
  auto height = [&](float x, float z) {
    float d = std::max(std::abs(x), std::abs(z)) - inner;
    float base = g.height_at(x, z);
    // Under the terrain's rim the skirt climbs from 0.6 below the ground to 0.1 below it, so it
    // does not poke through; at d = 3 it is 0.35 below. At d = 6 both branches give base - 0.1, so
    // there is no step.
    if (d <= 6) return base - 0.6f + 0.5f * std::max(0.f, d) / 6;
    float t = std::clamp((d - 6) / 90, 0.f, 1.f);
    float hills = n.at(x / 45, z / 45) * 0.7f + n.at(x / 16, z / 16) * 0.3f;
    if (L.theme == LevelTheme::Desert) hills = 0.5f + 0.5f * std::sin(x * 0.045f + z * 0.02f + hills * 5);
    // Rises smoothly to full height over 90 units. The noise factor runs from 0.45 to 1.2, so even
    // the lowest stretch keeps some height to close the view.
    return base - 0.1f + rise * t * t * (3 - 2 * t) * (0.45f + 0.75f * hills);
  };
  // Rounded up so the grid covers the whole reach. A ground of 200 gives inner = 94, then 648 / 10
  // rounds up to 65 cells, and the grid runs from -325 to 325.
  int cells = static_cast<int>(std::ceil((inner + reach) * 2 / step));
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
      // The upward normal is a placeholder until the neighbour pass below, which needs all
      // positions to exist first.
      m->vertices.push_back({{cx, height(cx, cz), cz}, {0, 1, 0}, {cx / 40, cz / 40}});
    }
  for (int r = 0; r < cells; ++r)
    for (int c = 0; c < cells; ++c) {
      float x0 = origin + c * step, z0 = origin + r * step;
      // Cells wholly inside the battlefield are the terrain's own.
      if (x0 > -inner && x0 + step < inner && z0 > -inner && z0 + step < inner) continue;
      auto a = static_cast<uint32_t>(r * row + c);
      m->indices.insert(m->indices.end(), {a, a + static_cast<uint32_t>(row), a + 1, a + 1, a + static_cast<uint32_t>(row), a + static_cast<uint32_t>(row) + 1});
    }
  // Smooth normals from the neighbours.
  for (int r = 0; r <= cells; ++r)
    for (int c = 0; c <= cells; ++c) {
      // Neighbours are clamped at the border, so an outer vertex takes its slope from one side
      // only. The shorter distance does no harm, since only the direction survives normalizing.
      auto at = [&](int cc, int rr) { return m->vertices[static_cast<size_t>(std::clamp(rr, 0, cells) * row + std::clamp(cc, 0, cells))].position; };
      Vec3 dx = at(c + 1, r) - at(c - 1, r), dz = at(c, r + 1) - at(c, r - 1);
      // The order dz, dx makes the normal of flat ground point up: (0, 0, 20) cross (20, 0, 0) is
      // (0, 400, 0).
      Vec3 nn = safe_normalize(glm::cross(dz, dx));
      if (nn.y < 0) nn = -nn;
      m->vertices[static_cast<size_t>(r * row + c)].normal = nn;
    }
  orient_triangles(*m);
  m->recompute_bounds();
  SceneObject* o = world.create_object("Horizon", g.root);
  auto* mr = o->add_component<MeshRenderer>();
  mr->mesh = m;
  mr->material = ground;
  mr->cast_shadows = false;
  mr->queue = 100;

  // What stands on it: a tree line, a skyline of blocks, or rock mesas.
  ModelBuilder mb(world);
  // A stream of its own, so changes to the distant scenery never move the props on the
  // battlefield.
  Random rnd(static_cast<uint64_t>(L.terrain_seed) * 31 + 5);
  SceneObject* ring = world.create_object("HorizonProps", g.root);
  // Picks a point between d0 and d1 outside the inner square: one draw along a side, one outwards,
  // one for which of the four sides. The default branch takes whatever the others leave, so x and
  // z are set on every call.
  auto on_ring = [&](float d0, float d1, float& x, float& z) {
    float side = rnd.range(-inner - d0, inner + d0);
    float out = inner + rnd.range(d0, d1);
    switch (rnd.range(0, 4)) {
      case 0: x = side, z = out; break;
      case 1: x = side, z = -out; break;
      case 2: x = out, z = side; break;
      default: x = -out, z = side; break;
    }
  };
  // Uses the skirt's height, not g.height_at, because these props stand on the hills. Sinking them
  // 0.2 hides the gap a slope would leave under a flat base.
  auto put = [&](SceneObject* o2, float x, float z, float yaw, float scale) {
    o2->set_parent(ring, false);
    o2->transform().set_position({x, height(x, z) - 0.2f, z});
    o2->transform().set_euler_angles({0, yaw, 0});
    o2->transform().set_local_scale(Vec3(scale));
  };
  float x = 0, z = 0;
  if (L.theme == LevelTheme::Jungle) {
    for (int i = 0; i < 240; ++i) {
      on_ring(8, 70, x, z);
      // Every fourth tree is variant 3 and the rest cycle by i % 3: i from 0 to 5 gives 0, 3, 2,
      // 0, 1, 3.
      put(mb.tree("EdgeTree", nullptr, i % 4 == 1 ? 3 : (i % 3)), x, z, rnd.range(0.f, 360.f), rnd.range(1.3f, 2.2f));
    }
  } else if (L.theme == LevelTheme::City) {
    for (int i = 0; i < 90; ++i) {
      on_ring(10, 60, x, z);
      // A few shapes only, so the skyline batches into few draws.
      SceneObject* h = mb.city_house("EdgeBlock", i % 9, 4 + 2 * (i % 2), i % 3 == 0 ? 15.f : 12.f, 12);
      put(h, x, z, std::round(rnd.range(0.f, 4.f)) * 90, 1);
    }
  } else {
    for (int i = 0; i < 60; ++i) {
      on_ring(20, 120, x, z);
      SceneObject* r = mb.rock("EdgeRock", nullptr, i % 3);
      float scale = rnd.range(3.f, 9.f);
      put(r, x, z, rnd.range(0.f, 360.f), scale);
      // Half sunk, as weathered outcrops; always the detailed shape, it is large.
      r->transform().set_position(r->transform().position() - Vec3(0, scale * 0.3f, 0));
      if (auto* mr = r->get_component_in_children<MeshRenderer>()) mr->lod_distance = 0;
    }
  }
}

// The city's streets: a grid of roads with a dashed centre line and kerbs, wherever no house
// stands, and street lamps along them.
void add_streets(World& world, const BattleGround& g, const std::vector<Footprint>& houses) {
  float half = g.size * 0.5f - 8;
  const float spacing = 26, width = 8, seg = 4;
  MeshBuilder road, props;
  // Tests a segment's box, widened by half the road and 1 more, against each house grown by 1.5. A
  // road running past a house therefore keeps its centre line at least 6.5 from the wall, leaving
  // 2.5 beside the asphalt.
  auto blocked = [&](Vec2 a, Vec2 b) {
    Vec2 lo = glm::min(a, b) - Vec2(width * 0.5f + 1), hi = glm::max(a, b) + Vec2(width * 0.5f + 1);
    for (const Footprint& f : houses)
      if (f.center.x + f.half + 1.5f > lo.x && f.center.x - f.half - 1.5f < hi.x && f.center.y + f.half + 1.5f > lo.y &&
          f.center.y - f.half - 1.5f < hi.y)
        return true;
    return false;
  };
  // Adds a slab from p0 to p1 reaching `side` to either hand. Each corner samples the ground on
  // its own, so the slab follows slopes; k holds the four bottom corners first, then the four top
  // ones in the same order.
  auto quad = [&](MeshBuilder& b, Vec2 p0, Vec2 p1, Vec2 side, float lift, float thick, Swatch s) {
    size_t first = b.vertex_count();
    Vec2 c[4] = {p0 - side, p1 - side, p1 + side, p0 + side};
    std::array<Vec3, 8> k;
    for (int i = 0; i < 4; ++i) {
      float y = g.height_at(c[i].x, c[i].y) + lift;
      k[static_cast<size_t>(i)] = {c[i].x, y - thick, c[i].y};
      k[static_cast<size_t>(i) + 4] = {c[i].x, y, c[i].y};
    }
    b.block(k);
    Vec2 uv = swatch_uv(s);
    // Only vertices added since `first` are touched, so each piece keeps its own colour while all
    // share one texture and material.
    for (size_t i = first; i < b.vertex_count(); ++i) b.vertices()[i].uv = uv;
  };
  int lamp = 0;
  for (int axis = 0; axis < 2; ++axis)
    for (float line = -half + spacing * 0.5f; line < half; line += spacing) {
      for (float t = -half; t + seg <= half; t += seg) {
        Vec2 a = axis == 0 ? Vec2(t, line) : Vec2(line, t), b = axis == 0 ? Vec2(t + seg, line) : Vec2(line, t + seg);
        if (blocked(a, b)) continue;
        Vec2 dir = glm::normalize(b - a), side{-dir.y, dir.x};
        // Roads along z lie 0.01 higher, so that two road surfaces do not flicker in the same
        // plane where they cross.
        float lift = 0.05f + axis * 0.01f;
        quad(road, a, b, side * (width * 0.5f), lift, 0.05f, Swatch::DarkSteel);
        // Every second segment carries a dash, cut by 0.5 at both ends: 3 units of paint, then 5
        // without.
        if (static_cast<int>((t + half) / seg) % 2 == 0) quad(road, a + dir * 0.5f, b - dir * 0.5f, side * 0.09f, lift + 0.01f, 0.02f, Swatch::White);
        for (float s2 : {-1.f, 1.f}) {
          Vec2 off = side * (s2 * (width * 0.5f + 0.15f));
          quad(road, a + off, b + off, side * 0.15f, lift + 0.12f, 0.2f, Swatch::Concrete);
        }
        // The counter runs on over all lines and both axes and counts only segments that were
        // built, so houses shift the rhythm of the lamps.
        if (++lamp % 4 == 0) {
          // The post stands 4.6 from the centre line, just beyond the kerb's outer side at 4.3;
          // its arm then reaches 1.3 back over the road.
          Vec2 p = a + side * (width * 0.5f + 0.6f);
          float y = g.height_at(p.x, p.y);
          size_t first = props.vertex_count();
          props.cylinder({p.x, y, p.y}, {p.x, y + 5.5f, p.y}, 0.07f, 6);
          Vec2 arm = p - side * 1.3f;
          props.cylinder({p.x, y + 5.4f, p.y}, {arm.x, y + 5.6f, arm.y}, 0.05f, 5);
          Vec2 uv = swatch_uv(Swatch::DarkSteel);
          for (size_t i = first; i < props.vertex_count(); ++i) props.vertices()[i].uv = uv;
          // Restarting the range here keeps the lamp head's colour off the post and arm made
          // above.
          first = props.vertex_count();
          props.box({arm.x, y + 5.5f, arm.y}, {0.5f, 0.15f, 0.3f});
          uv = swatch_uv(Swatch::Lamp);
          for (size_t i = first; i < props.vertex_count(); ++i) props.vertices()[i].uv = uv;
        }
      }
    }
  auto swatch_mat = make_material({1, 1, 1, 1}, swatch_texture());
  if (road.vertex_count()) {
    SceneObject* o = world.create_object("Streets", g.root);
    auto* mr = o->add_component<MeshRenderer>();
    mr->mesh = road.build("streets");
    mr->material = swatch_mat;
    mr->cast_shadows = false;
  }
  if (props.vertex_count()) {
    SceneObject* o = world.create_object("StreetLamps", g.root);
    auto* mr = o->add_component<MeshRenderer>();
    mr->mesh = props.build("street_lamps");
    mr->material = swatch_mat;
  }
}

// Size and center are in the object's own units: a house passes its unscaled 6 by 5 by 6 and
// relies on its transform for the rest.
void block(SceneObject* o, const Vec3& size, const Vec3& center) {
  auto* c = o->add_component<BoxCollider>();
  c->size = size;
  c->center = center;
}

}  // namespace

// Blends the four samples around the point. With 101 samples 2 apart, x = 3 gives fx = 51.5,
// halfway between columns 51 and 52. Points outside the terrain are clamped to its edge, so
// callers may ask for any position.
float BattleGround::height_at(float x, float z) const {
  // With fewer than two samples there is no cell to blend in, so an unbuilt ground counts as flat
  // at 0.
  if (samples < 2) return 0;
  float half = (samples - 1) * cell * 0.5f;
  // The upper limit stays just below the last sample so that c + 1 is still a valid column: with
  // 101 samples the largest fx is 99.999, giving columns 99 and 100.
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
  // Rounds down to whole cells, and size is then taken from the samples: a terrain_size of 201
  // gives 101 samples and a size of 200.
  g.samples = static_cast<int>(L.terrain_size / g.cell) + 1;
  g.size = (g.samples - 1) * g.cell;
  g.heights = make_heights(L, g.samples, g.cell);
  float half = g.size * 0.5f;

  TerrainDesc desc;
  desc.heights = g.heights;
  desc.cols = desc.rows = g.samples;
  desc.cell = g.cell;
  SceneObject* terrain = build_terrain(world, desc, ground_material(world, L.theme), g.root);
  if (terrain) {
    // The collider's vertices below start at 0, so this shift is what centres them on the origin
    // and makes them agree with height_at.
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
        // Corners of one cell: a and b on this row, d and e on the next. Both triangles share the
        // diagonal from b to d and run in the same turning direction.
        int a = r * n + c, b = a + 1, d = a + n, e = d + 1;
        tc->indices.insert(tc->indices.end(), {a, d, b, b, d, e});
      }
    // Its tree builds on a worker while the rest of the battle is put together.
    tc->build_shape_ahead();
  }

  ModelBuilder mb(world);
  // Every blocking prop draws from this one stream in turn, so an extra draw or a changed order
  // moves all the props after it.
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
  // Places up to `count` props at random spots. The limit of 20 tries per prop means a crowded
  // level ends up with fewer props instead of looping forever. The index passed to make counts
  // placed props only, so names have no gaps.
  auto scatter = [&](int count, float margin, auto make) {
    int placed = 0;
    for (int tries = 0; placed < count && tries < count * 20; ++tries) {
      float x = rnd.range(-half + margin, half - margin), z = rnd.range(-half + margin, half - margin);
      if (!clear_spot(x, z)) continue;
      // The carved bed is 9 wide on each side of the centre line, so 11 leaves a strip of bank
      // free of props.
      if (L.theme == LevelTheme::Jungle && L.props.river && std::fabs(x - river_x(z)) < 11) continue;
      make(x, z, rnd.range(0.f, 360.f), placed++);
    }
  };

  scatter(L.props.trees, 6, [&](float x, float z, float yaw, int i) {
    // Mostly broadleaf and palms, a few tall hardwoods and conifers.
    static const int kMix[8] = {0, 2, 0, 3, 2, 0, 1, 2};
    SceneObject* t = mb.tree("Tree" + std::to_string(i), nullptr, kMix[i % 8]);
    float s = rnd.range(0.8f, 1.5f);
    t->transform().set_local_scale(Vec3(s));
    place(t, x, z, yaw);
    // A thin post 4 high, centred at 2 so that it stands on the tree's origin; it grows with the
    // tree's scale.
    block(t, {0.8f, 4, 0.8f}, {0, 2, 0});
  });
  scatter(L.props.rocks, 6, [&](float x, float z, float yaw, int i) {
    SceneObject* r = mb.rock("Rock" + std::to_string(i), nullptr, i % 3);
    float s = rnd.range(0.8f, 2.2f);
    r->transform().set_local_scale(Vec3(s));
    place(r, x, z, yaw);
    // The box spans -0.1 to 1.3 before scaling, so it reaches slightly into the ground.
    block(r, {1.8f, 1.4f, 1.8f}, {0, 0.6f, 0});
  });
  std::vector<Footprint> footprints;
  scatter(L.props.houses, 14, [&](float x, float z, float yaw, int i) {
    SceneObject* h = world.create_object("House" + std::to_string(i));
    float s = rnd.range(1.0f, 1.8f);
    float sy = rnd.range(1.0f, 2.5f);
    h->transform().set_local_scale({s, sy, s});
    // The visual house fills the collider (6 by 5 by 6, scaled) with whole storeys.
    int floors = std::max(1, static_cast<int>(std::lround((5 * sy - 0.3f) / 3)));
    SceneObject* v = mb.city_house("Visual", (i * 7 + floors) % 9, floors, 6 * s, 6 * s, h);
    // Cancels the parent's scale, since the width was already given as 6 * s, and stretches the
    // storeys to fit. For sy = 2 and 3 floors, 9.7 / 9 / 2 is about 0.54, and 9 * 0.54 * 2 comes
    // back to about 9.7, just under the collider's top at 10.
    v->transform().set_local_scale({1 / s, (5 * sy - 0.3f) / (floors * 3.f) / sy, 1 / s});
    // Quarter turns keep the square footprint below true for the street test.
    place(h, x, z, std::round(yaw / 90) * 90);
    block(h, {6, 5, 6}, {0, 2.5f, 0});
    footprints.push_back({{x, z}, 3 * s});
  });
  MaterialPtr swatch;
  MeshPtr barrier = std::make_shared<Mesh>();
  {
    // A concrete road barrier: a wide foot, sloped faces, a painted band.
    MeshBuilder b;
    b.set_projected_uv(0.5f);
    b.tapered(0, 0.3f, {1.75f, 0.32f}, {1.75f, 0.3f});
    // Starts with the size the foot ends with, so the two parts meet without a ledge.
    b.tapered(0.3f, 1.0f, {1.75f, 0.3f}, {1.75f, 0.12f});
    barrier = b.build("barrier");
  }
  MeshPtr ruin_wall = std::make_shared<Mesh>();
  {
    // Broken walls one unit high (the object's scale sets the height): a jagged top, a
    // doorway, and a side wall falling away; fallen blocks at its foot.
    MeshBuilder b;
    b.set_projected_uv(0.45f);
    const float tops[6] = {1.0f, 0.82f, 0.95f, 0.6f, 0.72f, 0.4f};
    for (int k = 0; k < 6; ++k) {
      if (k == 2) continue;  // the doorway
      // Six slots of 0.833 fill a wall 5 wide. The blocks are 0.84 wide, so neighbours overlap
      // slightly and show no seam.
      b.box({-2.5f + 0.4166f + k * 0.833f, tops[k] * 0.5f, 0}, {0.84f, tops[k], 0.8f});
    }
    // The lintel over the doorway spans 0.84 to 1.0 of the wall's height, so a wall 2 high has an
    // opening of 1.68.
    b.box({-2.5f + 0.4166f + 2 * 0.833f, 0.92f, 0}, {0.84f, 0.16f, 0.8f});
    b.box({-2.1f, 0.3f, 1.3f}, {0.8f, 0.6f, 2.6f});
    b.box({-2.1f, 0.15f, 2.9f}, {0.7f, 0.3f, 0.6f}, {0, 20, 12});
    b.box({1.2f, 0.08f, 1.0f}, {0.7f, 0.16f, 0.5f}, {0, 35, 0});
    b.box({0.3f, 0.1f, -1.1f}, {0.6f, 0.2f, 0.6f}, {5, 60, 0});
    ruin_wall = b.build("ruin_wall");
  }
  MaterialPtr concrete = make_material({0.66f, 0.64f, 0.6f, 1}, RenderModule::drawn(world) ? ground_detail_texture("city") : nullptr);
  MaterialPtr stripe_m = ModelBuilder::solid({0.85f, 0.65f, 0.1f, 1});
  MeshPtr stripe = std::make_shared<Mesh>();
  {
    MeshBuilder b;
    // The band follows the barrier's sloped face, which at height 0.82 lies about 0.166 from the
    // middle and leans by about 14 degrees. Changing the barrier's taper means moving and tilting
    // both bands.
    b.box({0, 0.82f, 0.16f}, {3.5f, 0.14f, 0.02f}, {-15, 0, 0});
    b.box({0, 0.82f, -0.16f}, {3.5f, 0.14f, 0.02f}, {15, 0, 0});
    stripe = b.build("barrier_band");
  }
  scatter(L.props.barricades, 10, [&](float x, float z, float yaw, int i) {
    SceneObject* b = world.create_object("Barricade" + std::to_string(i));
    mb.mesh_part(b, "Slab", barrier, concrete);
    mb.mesh_part(b, "Stripe", stripe, stripe_m);
    place(b, x, z, yaw);
    block(b, {3.5f, 1, 0.6f}, {0, 0.5f, 0});
  });
  MaterialPtr ruin = make_material({0.86f, 0.76f, 0.6f, 1}, RenderModule::drawn(world) ? ground_detail_texture("desert") : nullptr);
  scatter(L.props.ruins, 12, [&](float x, float z, float yaw, int i) {
    SceneObject* r = world.create_object("Ruin" + std::to_string(i));
    float hgt = rnd.range(1.5f, 4.f);
    SceneObject* v = mb.mesh_part(r, "Walls", ruin_wall, ruin);
    // Only the visual child is stretched; the root stays unscaled, so the collider takes hgt
    // directly.
    v->transform().set_local_scale({1, hgt, 1});
    place(r, x, z, yaw);
    block(r, {5, hgt, 0.8f}, {0, hgt * 0.5f, 0});
  });
  if (L.theme == LevelTheme::Jungle && L.props.river) {
    auto water = make_material({0.10f, 0.22f, 0.22f, 0.86f});
    water->shading = Shading::Water;
    for (int i = 0; i < 12; ++i) {
      float z = -half + (i + 0.5f) * g.size / 12;
      // Each plane is turned to the river's direction: the slope of river_x is 0.7 * cos(z *
      // 0.02), and 57.3 turns radians into degrees, giving 35 degrees at z = 0. The 4 extra units
      // of length make neighbours overlap, so the turned ends leave no gaps.
      SceneObject* w = mb.part(g.root, "River" + std::to_string(i), "plane", {river_x(z), -0.4f, z},
                               {16, 1, g.size / 12 + 4}, water, {0, std::atan(0.7f * std::cos(z * 0.02f)) * 57.3f, 0});
      w->get_component<MeshRenderer>()->cast_shadows = false;
    }
  }
  if (RenderModule::drawn(world)) {
    // Undergrowth in the jungle, dry scrub in the desert: visual only, its own random stream so
    // the placed props above stay where they are.
    Random deco(static_cast<uint64_t>(L.terrain_seed) * 104729 + 3);
    int bushes = L.theme == LevelTheme::Jungle ? L.props.trees * 2 : (L.theme == LevelTheme::Desert ? 40 : 0);
    SceneObject* undergrowth = world.create_object("Undergrowth", g.root);
    // i advances only when a bush is placed, while tries bounds the search as in scatter. The city
    // asks for none, so the loop ends at once.
    for (int i = 0, tries = 0; i < bushes && tries < bushes * 10; ++tries) {
      float x = deco.range(-half + 4, half - 4), z = deco.range(-half + 4, half - 4);
      if (!clear_spot(x, z)) continue;
      // Bushes may stand nearer the water than blocking props, just outside the carved bed.
      if (L.theme == LevelTheme::Jungle && L.props.river && std::fabs(x - river_x(z)) < 9.5f) continue;
      SceneObject* b = mb.bush("Bush", L.theme == LevelTheme::Desert ? 2 : i % 2, undergrowth);
      b->transform().set_position({x, g.height_at(x, z) - 0.1f, z});
      b->transform().set_euler_angles({0, deco.range(0.f, 360.f), 0});
      b->transform().set_local_scale(Vec3(deco.range(0.7f, 1.6f)));
      ++i;
    }
    if (L.theme == LevelTheme::City) add_streets(world, g, footprints);
    add_horizon(world, g, L, ground_material(world, L.theme));
  }
  (void)swatch;
  aim_sun(world, L.theme);
  return g;
}

namespace {
// Sets the first directional light found and stops there, so further ones keep their settings.
// Without a render module it does nothing, which lets a headless build call it too.
void aim_sun(World& world, LevelTheme theme) {
  RenderModule* render = RenderModule::of(world);
  if (!render) return;
  for (Light* l : render->lights) {
    if (l->light_type != LightType::Directional) continue;
    // Jungle: a morning sun low in the east; city: afternoon from the south-west; desert: high
    // and harsh.
    Vec3 euler = theme == LevelTheme::Jungle ? Vec3(38, 62, 0) : (theme == LevelTheme::City ? Vec3(46, -35, 0) : Vec3(60, 150, 0));
    l->transform().set_euler_angles(euler);
    l->intensity = theme == LevelTheme::Desert ? 1.05f : (theme == LevelTheme::Jungle ? 1.0f : 1.0f);
    l->color = theme == LevelTheme::Jungle ? Color{1, 0.93f, 0.8f, 1} : (theme == LevelTheme::City ? Color{1, 0.97f, 0.92f, 1} : Color{1, 0.95f, 0.84f, 1});
    return;
  }
}
}  // namespace

// Writes straight into the live render settings. The ground material takes its layers from here,
// so building a level without this call leaves the previous layers in use.
void apply_theme_look(World& world, LevelTheme theme) {
  RenderModule* render = RenderModule::of(world);
  if (!render) return;
  RenderSettings& s = render->settings;
  GroundLayers& g = s.ground;
  // Each case sets the same fields, so nothing of the previous theme stays behind; a new theme
  // needs a full case too.
  switch (theme) {
    case LevelTheme::Jungle:
      s.sky_color = {0.30f, 0.52f, 0.82f, 1};
      s.horizon_color = {0.70f, 0.80f, 0.84f, 1};
      s.ambient = {0.34f, 0.38f, 0.40f, 1};
      s.cloud_cover = 0.45f;
      g.low = {0.36f, 0.31f, 0.21f, 1};
      g.mid = {0.25f, 0.35f, 0.15f, 1};
      g.high = {0.21f, 0.30f, 0.13f, 1};
      g.steep = {0.42f, 0.39f, 0.33f, 1};
      g.low_to_mid = -0.1f, g.mid_to_high = 4, g.steep_from = 0.22f;
      break;
    case LevelTheme::City:
      s.sky_color = {0.40f, 0.55f, 0.74f, 1};
      s.horizon_color = {0.74f, 0.76f, 0.78f, 1};
      s.ambient = {0.38f, 0.38f, 0.42f, 1};
      s.cloud_cover = 0.6f;
      g.low = {0.34f, 0.34f, 0.35f, 1};
      g.mid = {0.38f, 0.37f, 0.36f, 1};
      g.high = {0.36f, 0.40f, 0.26f, 1};
      g.steep = {0.44f, 0.42f, 0.38f, 1};
      g.low_to_mid = -2, g.mid_to_high = 3.5f, g.steep_from = 0.25f;
      break;
    case LevelTheme::Desert:
      s.sky_color = {0.36f, 0.56f, 0.80f, 1};
      s.horizon_color = {0.88f, 0.82f, 0.70f, 1};
      s.ambient = {0.40f, 0.38f, 0.36f, 1};
      s.cloud_cover = 0.2f;
      g.low = {0.52f, 0.41f, 0.27f, 1};
      g.mid = {0.62f, 0.51f, 0.34f, 1};
      g.high = {0.68f, 0.57f, 0.40f, 1};
      g.steep = {0.50f, 0.36f, 0.25f, 1};
      g.low_to_mid = -0.5f, g.mid_to_high = 3, g.steep_from = 0.3f;
      break;
  }
  // Fog fades to the horizon, so distant hills melt into the sky.
  s.fog_color = s.horizon_color;
  s.fog = true;
  s.fog_start = 70;
  // With a ground of 200 the skirt ends 325 from the origin along each axis, just inside this
  // distance for a viewer in the middle, so a change of reach in add_horizon belongs together with
  // this value.
  s.fog_end = 330;
}

}  // namespace tf
