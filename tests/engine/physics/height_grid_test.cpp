// Ground meshes laid out as height grids: which meshes count as one, and rays against them walking
// the cells giving exactly what the mesh's tree gives (the same collider, distance and normal, for
// the first hit, the near-part-first query and every hit), at cell borders and corners, under a
// moved, turned and scaled ground, and on a real level's ground as the battle plays; and sphere
// queries, which test the grid's cells themselves, answering as the library's pass does.
#include <gtest/gtest.h>

#include "common/live_battle.h"

#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/random.h"
#include "engine/physics/height_grid.h"
#include "engine/prefs/prefs.h"
#include "engine/scene/world.h"
#include "game/core/identifiers.h"
#include "game/menus/tank_selection.h"
#include "physics_fixture.h"
#include "scenes/battle/battle_scene.h"
#include "scenes/scene_list.h"

namespace tf::testing {

namespace {

// Vertex (r, c) at (x(c), height(r, c), z(r)), two triangles a cell as the game lays its ground.
struct GridData {
  std::vector<Vec3> vertices;
  std::vector<int> indices;
  int n = 0, m = 0;  // vertices a row, rows
};

GridData make_grid(int n, int m, const std::function<float(int)>& x, const std::function<float(int)>& z,
                   const std::function<float(int, int)>& height) {
  GridData g;
  g.n = n;
  g.m = m;
  for (int r = 0; r < m; ++r)
    for (int c = 0; c < n; ++c) g.vertices.push_back({x(c), height(r, c), z(r)});
  for (int r = 0; r + 1 < m; ++r)
    for (int c = 0; c + 1 < n; ++c) {
      int a = r * n + c, b = a + 1, d = a + n, e = d + 1;
      g.indices.insert(g.indices.end(), {a, d, b, b, d, e});
    }
  return g;
}

GridData even_grid(int n, int m, float cell, const std::function<float(int, int)>& height) {
  return make_grid(n, m, [cell](int c) { return float(c) * cell; }, [cell](int r) { return float(r) * cell; }, height);
}

std::vector<float> packed(const GridData& g) {
  std::vector<float> out;
  for (const Vec3& v : g.vertices) out.insert(out.end(), {v.x, v.y, v.z});
  return out;
}

// A plateau at height 1 (flat cells, for rays level with it), bumps around it.
float plateau(int r, int c) { return c >= 4 && c <= 7 && r >= 3 && r <= 6 ? 1.f : 0.25f * float((r * 7 + c * 3) % 5); }

std::string hex(float f) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%a", double(f));
  return buf;
}

// Everything the ray queries report for one ray, bit for bit.
std::string describe(World& world, const Ray& ray, float max_distance, float expected) {
  std::string s;
  auto one = [&](bool hit, const RaycastHit& h) {
    if (!hit) {
      s += "none; ";
      return;
    }
    s += h.object->path() + "#" + std::to_string(h.collider->id()) + " " + hex(h.distance) + " (" + hex(h.normal.x) +
         " " + hex(h.normal.y) + " " + hex(h.normal.z) + "); ";
  };
  RaycastHit first, near_first, with_triggers, other_layers;
  one(raycast(world, ray, first, max_distance), first);
  one(raycast_expecting(world, ray, expected, near_first), near_first);
  one(raycast(world, ray, with_triggers, max_distance, kAllLayers, TriggerHits::Hit), with_triggers);
  one(raycast(world, ray, other_layers, max_distance, ~1u), other_layers);
  s += "all: ";
  for (const RaycastHit& h : raycast_all(world, ray, max_distance)) one(true, h);
  return s;
}

// The same queries with the grid walk and with the mesh's tree, and (grid walk on) with the
// broadphase's trees walked instead of its list of boxes, and with the list tested four boxes at
// a time (where the processor tests eight).
struct Both {
  std::string grid, tree, broadphase_trees, four_boxes_at_a_time;
};
Both both_ways(World& world, PhysicsModule& physics, const Ray& ray, float max_distance, float expected) {
  Both b;
  set_height_grid_walk(physics, true);
  b.grid = describe(world, ray, max_distance, expected);
  physics.set_wide_box_list(false);
  b.four_boxes_at_a_time = describe(world, ray, max_distance, expected);
  physics.set_wide_box_list(true);
  physics.set_ray_box_list(false);
  b.broadphase_trees = describe(world, ray, max_distance, expected);
  physics.set_ray_box_list(true);
  set_height_grid_walk(physics, false);
  b.tree = describe(world, ray, max_distance, expected);
  set_height_grid_walk(physics, true);
  return b;
}

// What a sphere query reports, with the ground's cells tested one by one until one touches and
// with the library's pass over every triangle under the sphere.
struct BothSpheres {
  std::string grid, tree;
};
BothSpheres spheres_both_ways(World& world, PhysicsModule& physics, const Vec3& centre, float radius, uint32_t mask,
                              TriggerHits triggers) {
  auto names = [&] {
    std::string s;
    for (Collider* c : overlap_sphere(world, centre, radius, mask, triggers))
      s += c->object().path() + "#" + std::to_string(c->id()) + " ";
    return s;
  };
  BothSpheres b;
  set_height_grid_walk(physics, true);
  b.grid = names();
  set_height_grid_walk(physics, false);
  b.tree = names();
  set_height_grid_walk(physics, true);
  return b;
}

}  // namespace

// ---- which meshes are grids

struct LayoutCase {
  const char* name;
  std::function<void(GridData&)> change;
  bool grid;
};

void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.name; }

class GridLayouts : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(GridLayouts, RecognisedOnlyWhenExactlyAGrid) {
  GridData g = even_grid(7, 5, 2, plateau);
  GetParam().change(g);
  auto grid = HeightGrid::recognise(packed(g), g.indices);
  ASSERT_EQ(grid != nullptr, GetParam().grid);
  if (!grid) return;
  EXPECT_EQ(grid->columns(), g.n);
  EXPECT_EQ(grid->rows(), g.m);
}

INSTANTIATE_TEST_SUITE_P(
    Physics, GridLayouts,
    ::testing::Values(
        LayoutCase{"AsTheGroundIsBuilt", [](GridData&) {}, true},
        LayoutCase{"UnevenSpacing",
                   [](GridData& g) {
                     g = make_grid(6, 4, [](int c) { return float(c * c) - 3.f; }, [](int r) { return 0.5f * float(r * r * r); },
                                   plateau);
                   },
                   true},
        LayoutCase{"OneRowHigh", [](GridData& g) { g = even_grid(6, 2, 1, plateau); }, true},
        LayoutCase{"TrianglesSwapped",
                   [](GridData& g) { std::swap_ranges(g.indices.begin(), g.indices.begin() + 3, g.indices.begin() + 3); },
                   false},
        LayoutCase{"OtherDiagonal",
                   [](GridData& g) {
                     for (size_t t = 0; t < g.indices.size(); t += 6) {
                       int a = g.indices[t], d = g.indices[t + 1], b = g.indices[t + 2], e = g.indices[t + 5];
                       int k[6] = {a, e, b, a, d, e};
                       std::copy(k, k + 6, g.indices.begin() + long(t));
                     }
                   },
                   false},
        LayoutCase{"OneIndexOff", [](GridData& g) { g.indices[40] += 1; }, false},
        LayoutCase{"ATriangleMore", [](GridData& g) { g.indices.insert(g.indices.end(), {0, 1, 2}); }, false},
        LayoutCase{"AColumnBent", [](GridData& g) { g.vertices[3 * 7 + 2].x += 1e-3f; }, false},
        LayoutCase{"ARowBent", [](GridData& g) { g.vertices[2 * 7 + 5].z -= 1e-3f; }, false},
        LayoutCase{"SignedZeroInAColumn", [](GridData& g) { g.vertices[2 * 7].x = -0.f; }, false},
        LayoutCase{"FallingX", [](GridData& g) { for (Vec3& v : g.vertices) v.x = -v.x; }, false},
        LayoutCase{"TwoColumnsAtOneX", [](GridData& g) { for (int r = 0; r < 5; ++r) g.vertices[size_t(r * 7 + 3)].x = 4; },
                   false},
        LayoutCase{"NaNHeight", [](GridData& g) { g.vertices[9].y = std::numeric_limits<float>::quiet_NaN(); }, false},
        LayoutCase{"InfiniteX",
                   [](GridData& g) { for (int r = 0; r < 5; ++r) g.vertices[size_t(r * 7 + 6)].x = std::numeric_limits<float>::infinity(); },
                   false},
        LayoutCase{"AVertexLeftOver", [](GridData& g) { g.vertices.push_back({1, 1, 1}); }, false}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- rays at the borders, under any pose

struct Pose {
  const char* name;
  Vec3 position, euler, scale;
};

void PrintTo(const Pose& p, std::ostream* os) { *os << p.name; }

class GridRays : public PhysicsTest, public ::testing::WithParamInterface<Pose> {
 protected:
  void SetUp() override {
    PhysicsTest::SetUp();
    const Pose& p = GetParam();
    ground = world->create_object("Ground");
    ground->transform().set_position(p.position);
    ground->transform().set_euler_angles(p.euler);
    ground->transform().set_local_scale(p.scale);
    collider = ground->add_component<MeshCollider>();
    GridData g = even_grid(13, 10, 2, plateau);
    collider->vertices = g.vertices;
    collider->indices = g.indices;
    // Something beside the ground, so first hits have a rival.
    SceneObject* post = world->create_object("Post");
    post->transform().set_position(world_point({14, 2, 9}));
    post->add_component<BoxCollider>()->size = {1, 4, 1};
    world->run_frame(0.02);
  }
  // A point and a direction given in the grid's own frame, in the world.
  Vec3 world_point(const Vec3& p) const {
    const Pose& q = GetParam();
    return q.position + quat_from_euler(q.euler) * (q.scale * p);
  }
  Vec3 world_direction(const Vec3& d) const {
    const Pose& q = GetParam();
    return glm::normalize(quat_from_euler(q.euler) * (q.scale * d));
  }
  SceneObject* ground = nullptr;
  MeshCollider* collider = nullptr;
};

// Rays through the grid's corners, along its lines and diagonals, straight down or up onto
// vertices and edges, level with a flat plateau, from outside it and from its surface.
TEST_P(GridRays, BorderCasesMatchTheTree) {
  const bool mirrored = GetParam().scale.x < 0;
  EXPECT_EQ(walks_height_grid(*collider), !mirrored);
  const float h45 = plateau(4, 5), h00 = plateau(0, 0), h_end = plateau(9, 12);
  struct Case {
    const char* name;
    Vec3 origin, direction;  // the grid's frame; a zero direction aims at `aim`
    Vec3 aim{0};
    float max_distance = kInfinity;
  };
  const std::vector<Case> cases = {
      {"along a column line", {6, 4, -3}, {0, -0.15f, 1}},
      {"along a row line", {-3, 4, 8}, {1, -0.12f, 0}},
      {"through a vertex", {1, 5, 1}, {0, 0, 0}, {10, h45, 8}},
      {"down onto a vertex", {10, 6, 8}, {0, -1, 0}},
      {"down onto an edge", {11, 6, 8}, {0, -1, 0}},
      {"down onto a cell's diagonal", {5, 6, 5}, {0, -1, 0}},
      {"down past the grid's edge", {-1e-4f, 6, 5}, {0, -1, 0}},
      {"up from below onto a vertex", {10, -5, 8}, {0, 1, 0}},
      {"along the cells' diagonals", {12, 3, -2}, {-1, -0.1f, 1}},
      {"from far outside, long and low", {-200, 1.2f, 7.3f}, {1, -0.001f, 0.01f}},
      {"level with the plateau along its border", {-5, 1, 6}, {1, 0, 0}},
      {"level with the plateau across it", {-5, 1, 9}, {1, 0, 0}},
      {"a hair over the plateau", {-5, 1.000001f, 9}, {1, 0, 0.0001f}},
      {"from the surface, away", {10, 1, 9}, {0.3f, 1, 0.2f}},
      {"from the surface, into it", {10, 1, 9}, {0.3f, -1, 0.2f}},
      {"ending at a cell border", {1, 3, 3}, {1, -0.1f, 0}, Vec3(0), 5.f},
      {"into the first corner", {-1, 3, -1}, {0, 0, 0}, {0, h00, 0}},
      {"into the far corner", {30, 3, 22}, {0, 0, 0}, {24, h_end, 18}},
      {"over everything", {-5, 50, 5}, {1, 0.01f, 0.3f}},
  };
  int ground_hits = 0;
  for (const Case& c : cases) {
    const Vec3 dir = c.direction == Vec3(0) ? c.aim - c.origin : c.direction;
    const Ray ray{world_point(c.origin), world_direction(dir)};
    const float expected = c.direction == Vec3(0) ? glm::length(world_point(c.aim) - ray.origin) : 10.f;
    const Both b = both_ways(*world, *physics, ray, c.max_distance, expected);
    EXPECT_EQ(b.grid, b.tree) << c.name;
    ground_hits += b.grid.rfind("/Ground#", 0) == 0 || b.grid.rfind("Ground#", 0) == 0;
  }
  EXPECT_GE(ground_hits, 9);
}

// Thousands of rays from the grid's own coordinates (vertices, lines, plateau height) along its
// axes, diagonals, straight down and anywhere: the margins hold at every border.
TEST_P(GridRays, SnappedRandomRaysMatchTheTree) {
  Random rnd(41);
  const Vec3 axes[] = {{1, 0, 0}, {0, 0, 1}, {1, 0, 1}, {-1, 0, 1}, {2, 0, 1}, {0, -1, 0}, {0, 1, 0}};
  int mismatches = 0, ground_hits = 0;
  const int rays = 3000;
  for (int n = 0; n < rays; ++n) {
    auto snap = [&](float cells) {
      const float k = float(rnd.range(-2, int(cells) + 2));
      return n % 3 == 0 ? rnd.range(-4.f, cells * 2 + 4) : k * 2 + (n % 3 == 1 ? 0.f : 1.f);
    };
    Vec3 o{snap(12), n % 4 == 0 ? 1.f : rnd.range(-1.f, 6.f), snap(9)};
    Vec3 d = axes[size_t(rnd.range(0, 6))];
    if (n % 5 == 0) d = {rnd.range(-1.f, 1.f), rnd.range(-1.f, 1.f), rnd.range(-1.f, 1.f)};
    else if (d.y == 0) d.y = n % 4 == 0 ? 0.f : rnd.range(-0.3f, 0.05f);
    if (glm::length(d) < 1e-3f) continue;
    const Ray ray{world_point(o), world_direction(d)};
    const float max_distance = n % 7 == 0 ? rnd.range(0.5f, 20.f) : kInfinity;
    const Both b = both_ways(*world, *physics, ray, max_distance, rnd.range(0.f, 30.f));
    if (b.grid != b.tree && ++mismatches <= 5) ADD_FAILURE() << "ray " << n << "\n grid: " << b.grid << "\n tree: " << b.tree;
    ground_hits += b.tree.find("Ground#") != std::string::npos;
  }
  EXPECT_EQ(mismatches, 0);
  EXPECT_GT(ground_hits, rays / 5);
}

// Spheres resting exactly on the flat plateau, a hair above and into it, over its vertices, edges
// and diagonals, and thousands anywhere around the grid, large and small: the ground is in the
// sphere query's answer exactly when the library's pass puts it there.
TEST_P(GridRays, SpheresTouchTheGroundAsTheLibraryDecides) {
  int touching = 0, clear = 0, mismatches = 0;
  auto check = [&](const Vec3& local_centre, float local_radius, const char* what) {
    const Vec3 centre = world_point(local_centre);
    const float radius = local_radius * std::fabs(GetParam().scale.y);
    const BothSpheres b = spheres_both_ways(*world, *physics, centre, radius, kAllLayers, TriggerHits::Default);
    if (b.grid != b.tree && ++mismatches <= 5)
      ADD_FAILURE() << what << " at " << centre.x << " " << centre.y << " " << centre.z << " r " << radius
                    << "\n cells: " << b.grid << "\n library: " << b.tree;
    (b.tree.find("Ground#") != std::string::npos ? touching : clear) += 1;
  };
  for (float r : {0.25f, 1.f, 2.5f})
    for (Vec3 at : {Vec3{10, 0, 8}, Vec3{11, 0, 8}, Vec3{9, 0, 7}, Vec3{10.5f, 0, 7.5f}, Vec3{12, 0, 12}}) {
      const float rest = 1 + r;
      for (float y : {rest, std::nextafter(rest, 0.f), std::nextafter(rest, 10.f), rest + 1e-4f, rest - 1e-4f}) {
        at.y = y;
        check(at, r, "on the plateau");
      }
    }
  Random rnd(7);
  for (int n = 0; n < 3000; ++n) {
    const Vec3 at{rnd.range(-6.f, 30.f), rnd.range(-3.f, 6.f), rnd.range(-6.f, 24.f)};
    check(at, n % 10 == 0 ? rnd.range(5.f, 30.f) : rnd.range(0.01f, 3.f), "anywhere");
  }
  EXPECT_EQ(mismatches, 0);
  EXPECT_GT(touching, 500);
  EXPECT_GT(clear, 500);
}

INSTANTIATE_TEST_SUITE_P(Physics, GridRays,
                         ::testing::Values(Pose{"AsBuilt", {0, 0, 0}, {0, 0, 0}, {1, 1, 1}},
                                           Pose{"MovedTurnedScaled", {-7, 3, 11}, {10, 30, -5}, {1.5f, 0.75f, 2}},
                                           Pose{"Mirrored", {0, 0, 0}, {0, 0, 0}, {-1, 1, 1}}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- a real level's ground as the battle plays

class LevelGround : public LiveBattle {};

// The grid walk against the mesh's tree, and the list of broadphase boxes (eight and four at a
// time) against the broadphase's trees: every query the same, bit for bit.
TEST_F(LevelGround, GridWalkAndBoxListFindTheTreesHits) {
  MeshCollider* ground = nullptr;
  for (MeshCollider* m : world->find_components<MeshCollider>())
    if (!m->convex && (!ground || m->vertices.size() > ground->vertices.size())) ground = m;
  ASSERT_NE(ground, nullptr);
  Random rnd(12);
  int rays = 0, ground_first = 0, mismatches = 0, tree_walk_mismatches = 0;
  for (int round = 0; round < 3; ++round) {
    step(60);
    ASSERT_TRUE(walks_height_grid(*ground));
    std::vector<Collider*> colliders = world->find_components<Collider>();
    for (int n = 0; n < 1200; ++n) {
      // Sight-like rays toward colliders, long near-horizontal rays over the whole map, rays
      // straight down or up, from below the ground, and from outside the map.
      Vec3 origin(rnd.range(-110.f, 110.f), rnd.range(-3.f, 14.f), rnd.range(-110.f, 110.f));
      Vec3 dir;
      switch (n % 5) {
        case 0: {
          Collider* c = colliders[size_t(rnd.range(0, int(colliders.size()) - 1))];
          dir = c->object().transform().position() - origin;
          break;
        }
        case 1: dir = {rnd.range(-1.f, 1.f), rnd.range(-0.03f, 0.01f), rnd.range(-1.f, 1.f)}; break;
        case 2: dir = {0, n % 2 ? -1.f : 1.f, 0}; break;
        case 3: dir = {rnd.range(-1.f, 1.f), rnd.range(-1.f, 1.f), rnd.range(-1.f, 1.f)}; break;
        default:
          origin = {rnd.range(-400.f, -150.f), rnd.range(0.f, 30.f), rnd.range(-400.f, 400.f)};
          dir = Vec3(rnd.range(-100.f, 100.f), 0, rnd.range(-100.f, 100.f)) - origin;
          break;
      }
      if (glm::length(dir) < 1e-3f) continue;
      const Ray ray{origin, glm::normalize(dir)};
      const float max_distance = n % 4 == 0 ? rnd.range(1.f, 150.f) : kInfinity;
      const Both b = both_ways(*world, *physics, ray, max_distance, rnd.range(0.f, 120.f));
      ++rays;
      if (b.grid != b.tree && ++mismatches <= 5) ADD_FAILURE() << "ray " << n << "\n grid: " << b.grid << "\n tree: " << b.tree;
      if (b.grid != b.broadphase_trees && ++tree_walk_mismatches <= 5)
        ADD_FAILURE() << "ray " << n << "\n box list: " << b.grid << "\n tree walk: " << b.broadphase_trees;
      if (b.grid != b.four_boxes_at_a_time && ++tree_walk_mismatches <= 5)
        ADD_FAILURE() << "ray " << n << "\n box list: " << b.grid << "\n four at a time: " << b.four_boxes_at_a_time;
      ground_first += b.tree.rfind(ground->object().path() + "#", 0) == 0;
    }
  }
  EXPECT_EQ(mismatches, 0);
  EXPECT_EQ(tree_walk_mismatches, 0);
  // The rays meet the ground first often, and other colliders too.
  EXPECT_GT(ground_first, rays / 4);
  EXPECT_LT(ground_first, rays * 9 / 10);
}

// Explosion-like spheres on a real level's ground as the battle plays, resting on it, sunk into it
// and held just over it, with every layer, without the ground's and with trigger volumes: the same
// answer as the library's pass, collider for collider.
TEST_F(LevelGround, SphereQueriesAnswerAsTheLibrary) {
  Random rnd(5);
  int spheres = 0, ground_in = 0, mismatches = 0;
  for (int round = 0; round < 3; ++round) {
    step(60);
    for (int n = 0; n < 600; ++n) {
      Vec3 at(rnd.range(-110.f, 110.f), 40, rnd.range(-110.f, 110.f));
      RaycastHit below;
      if (!raycast(*world, Ray{at, {0, -1, 0}}, below)) continue;
      const float radius = n % 3 == 0 ? rnd.range(4.f, 12.f) : rnd.range(0.2f, 3.f);
      at.y = below.point.y + radius * rnd.range(-1.2f, 1.2f);
      const uint32_t mask = n % 4 == 0 ? ~(1u << below.object->layer()) : kAllLayers;
      const TriggerHits triggers = n % 5 == 0 ? TriggerHits::Hit : TriggerHits::Default;
      const BothSpheres b = spheres_both_ways(*world, *physics, at, radius, mask, triggers);
      ++spheres;
      if (b.grid != b.tree && ++mismatches <= 5)
        ADD_FAILURE() << "sphere " << n << "\n cells: " << b.grid << "\n library: " << b.tree;
      ground_in += b.tree.find(below.object->path() + "#") != std::string::npos;
    }
  }
  EXPECT_EQ(mismatches, 0);
  EXPECT_GT(ground_in, spheres / 3);
}

}  // namespace tf::testing
