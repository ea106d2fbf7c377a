// Our triangle-mesh tree builder against the physics library's: the whole tree, byte for byte,
// on grids like the battle ground and on meshes that reach the builder's corner cases.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/random.h"
#include "physics_fixture.h"
#include "engine/physics/mesh_tree.h"

namespace tf {

namespace {

struct Mesh {
  std::vector<Vec3> vertices;
  std::vector<int> indices;
};

// An n x n grid of `cell`-metre squares, two triangles each as the ground splits them, heights
// from `height(c, r)`.
template <class F>
Mesh grid(int n, float cell, F height) {
  Mesh m;
  for (int r = 0; r < n; ++r)
    for (int c = 0; c < n; ++c) m.vertices.push_back({c * cell, height(c, r), r * cell});
  for (int r = 0; r + 1 < n; ++r)
    for (int c = 0; c + 1 < n; ++c) {
      int a = r * n + c, b = a + 1, d = a + n, e = d + 1;
      m.indices.insert(m.indices.end(), {a, d, b, b, d, e});
    }
  return m;
}

Mesh soup(int triangles, uint64_t seed, float extent) {
  Random rnd(seed);
  Mesh m;
  for (int t = 0; t < triangles; ++t) {
    Vec3 base(rnd.range(-extent, extent), rnd.range(-extent, extent), rnd.range(-extent, extent));
    for (int k = 0; k < 3; ++k) {
      m.vertices.push_back(base + Vec3(rnd.range(-3.f, 3.f), rnd.range(-3.f, 3.f), rnd.range(-3.f, 3.f)));
      m.indices.push_back(int(m.vertices.size()) - 1);
    }
  }
  return m;
}

struct Case {
  const char* name;
  Mesh mesh;
};

std::vector<Case> cases() {
  Random rnd(5);
  std::vector<Case> out;
  out.push_back({"rolling ground 111 x 111",
                 grid(111, 2, [](int c, int r) { return 4 * std::sin(c * 0.13f) * std::cos(r * 0.07f) + 0.01f * (c % 7); })});
  out.push_back({"noisy ground 64 x 64", grid(64, 2, [&](int, int) { return rnd.range(-9.f, 9.f); })});
  // Every triangle flat: each gets the sliver of thickness, and the centres tie on one axis.
  out.push_back({"flat ground 40 x 40", grid(40, 2, [](int, int) { return 0.f; })});
  out.push_back({"steps of equal heights", grid(50, 1, [](int c, int) { return float(c / 10); })});
  out.push_back({"one triangle", soup(1, 1, 5)});
  out.push_back({"two triangles", soup(2, 2, 5)});
  out.push_back({"three triangles", soup(3, 3, 5)});
  out.push_back({"a soup of 5000", soup(5000, 4, 300)});
  Mesh same_place = soup(200, 6, 0);
  for (Vec3& v : same_place.vertices) v = Vec3(1, 2, 3);  // every triangle a point
  out.push_back({"200 triangles in one point", same_place});
  // Vertices no triangle uses stay out of the bounds.
  Mesh unused = soup(300, 7, 50);
  unused.vertices.push_back({1e6f, -1e6f, 1e6f});
  out.push_back({"a far vertex no triangle uses", unused});
  Mesh zeros = grid(12, 1, [](int c, int) { return c % 2 ? -0.f : 0.f; });
  for (Vec3& v : zeros.vertices) v.x = -v.x;
  out.push_back({"signed zeros at the bounds", zeros});
  return out;
}

}  // namespace

TEST(MeshTree, OurBuildIsTheLibrarysTreeByteForByte) {
  for (const Case& c : cases()) {
    SCOPED_TRACE(c.name);
    std::string library = mesh_tree_bytes(c.mesh.vertices, c.mesh.indices, MeshTreeBuilder::Library);
    std::string ours = mesh_tree_bytes(c.mesh.vertices, c.mesh.indices, MeshTreeBuilder::Ours);
    EXPECT_TRUE(mesh_tree_last_built_by_us());
    ASSERT_FALSE(library.empty());
    ASSERT_EQ(ours.size(), library.size());
    EXPECT_TRUE(ours == library) << "first difference at byte "
                                 << std::mismatch(ours.begin(), ours.end(), library.begin()).first - ours.begin();
  }
}

TEST(MeshTree, MeshesOutOfReachGetTheLibrarysOwnBuild) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Far {
    const char* name;
    Vec3 vertex;
  } far[] = {{"a coordinate that is not a number", {0, nan, 0}}, {"a huge coordinate", {1e16f, 0, 0}}};
  for (const Far& f : far) {
    SCOPED_TRACE(f.name);
    Mesh m = soup(50, 9, 20);
    m.vertices[4] = f.vertex;
    std::string library = mesh_tree_bytes(m.vertices, m.indices, MeshTreeBuilder::Library);
    std::string ours = mesh_tree_bytes(m.vertices, m.indices, MeshTreeBuilder::Ours);
    EXPECT_FALSE(mesh_tree_last_built_by_us());
    // Not a number never equals itself, so compare the sizes: the same build made both.
    EXPECT_EQ(ours.size(), library.size());
  }
  EXPECT_TRUE(mesh_tree_bytes({{0, 0, 0}, {1, 0, 0}}, {0, 1, 2}, MeshTreeBuilder::Ours).empty());
  EXPECT_TRUE(mesh_tree_bytes({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {0, 1}, MeshTreeBuilder::Ours).empty());
}

}  // namespace tf

namespace tf::testing {

// A slope built ahead on a worker thread: the physics step takes it while the mesh is as it was,
// and builds afresh when the mesh changed in between (the built shape would be stale).
class AheadBuild : public PhysicsTest {
 protected:
  MeshCollider* slope(const char* name, float rise) {
    SceneObject* o = world->create_object(name);
    auto* m = o->add_component<MeshCollider>();
    m->vertices = {{-20, 0, -20}, {20, rise, -20}, {20, rise, 20}, {-20, 0, 20}};
    m->indices = {0, 2, 1, 0, 3, 2};
    return m;
  }
  float height_at_middle() {
    RaycastHit hit;
    EXPECT_TRUE(raycast(*world, Ray{{0, 50, 0}, {0, -1, 0}}, hit));
    return hit.point.y;
  }
};

TEST_F(AheadBuild, TakenWhileTheMeshIsUnchangedOnly) {
  struct Case {
    const char* name;
    float rise_after;  // the slope's rise set after the build started (4: unchanged)
    float height;
  } cases[] = {{"unchanged", 4, 2}, {"raised after the build began", 8, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MeshCollider* m = slope("Slope", 4);
    m->build_shape_ahead();
    m->vertices[1].y = m->vertices[2].y = c.rise_after;
    step();
    EXPECT_NEAR(height_at_middle(), c.height, 1e-3f);
    world->destroy(&m->object());
    step();
  }
}

// A ground's tree outlives its world: the next world in the process on the same ground, built
// ahead or not, takes it as it is; a ground that differs in one height builds its own.
TEST_F(AheadBuild, TheNextWorldOnTheSameGroundTakesItsTree) {
  const Mesh ground = grid(40, 2, [](int c, int r) { return float((c * 7 + r * 3) % 5) * 0.25f; });
  auto next_world_on = [&](const Mesh& m, bool ahead) {
    world = std::make_unique<World>(WorldOptions{42});
    attach_modules();
    auto* collider = world->create_object("Ground")->add_component<MeshCollider>();
    collider->vertices = m.vertices;
    collider->indices = m.indices;
    if (ahead) collider->build_shape_ahead();
    step();
    RaycastHit hit;
    EXPECT_TRUE(raycast(*world, Ray{{41, 20, 39}, {0, -1, 0}}, hit));
    EXPECT_EQ(hit.collider, collider);
  };
  next_world_on(ground, true);
  Mesh other = ground;
  other.vertices[500].y += 1;
  struct Case {
    const char* name;
    const Mesh* mesh;
    bool ahead;
    uint64_t builds;
  } cases[] = {{"the same ground, built ahead", &ground, true, 0},
               {"the same ground", &ground, false, 0},
               {"one height changed", &other, true, 1},
               {"the first ground again, after the other", &ground, false, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const uint64_t before = triangle_mesh_builds();
    next_world_on(*c.mesh, c.ahead);
    EXPECT_EQ(triangle_mesh_builds() - before, c.builds);
  }
}

}  // namespace tf::testing
