/*
 * Checks generated meshes: which way the triangles of closed shapes face, how large their bounds
 * are, and how heightfields are cut into chunks with a coarser version for the distance. The shape
 * and heightfield tests call the mesh functions directly; the terrain test needs a world that
 * counts as drawn, since it compares triangle counts.
 */
#include <gtest/gtest.h>

#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/terrain.h"
#include "engine/scene/scene_object.h"
#include "render_fixture.h"

namespace tf::testing {
namespace {

// Front faces wind counter-clockwise on screen; in our left-handed frame the edge cross product
// of a triangle on a closed shape then points inward.
TEST(Meshes, ShapesAreClosedOutwardFacingAndBounded) {
  struct Case {
    const char* name;
    MeshPtr mesh;
    // Distance from the centre to the farthest point. The cylinder is 0.5 wide from its axis and 1
    // high from its middle, so the square root of 0.25 + 1.
    float radius;
  } cases[] = {
      {"box", make_box(Vec3(2)), std::sqrt(3.f)},
      {"cylinder", make_cylinder(0.5f, 2), std::sqrt(1.25f)},
      {"cone", make_cone(0.5f, 1), std::sqrt(0.5f)},
      {"sphere", make_sphere(1), 1},
      {"capsule", make_capsule(0.5f, 3), 1.5f},
  };
  for (const auto& c : cases) {
    const Mesh& m = *c.mesh;
    ASSERT_GT(m.triangle_count(), 0u) << c.name;
    EXPECT_NEAR(m.bounds_radius, c.radius, 0.02f) << c.name;
    int wrong = 0;
    for (size_t i = 0; i < m.indices.size(); i += 3) {
      Vec3 a = m.vertices[m.indices[i]].position, b = m.vertices[m.indices[i + 1]].position,
           d = m.vertices[m.indices[i + 2]].position;
      Vec3 n = glm::cross(b - a, d - a);
      if (glm::length(n) < 1e-7f) continue;  // degenerate pole triangles
      // All these shapes are convex, so the line from the centre to a triangle's middle points
      // outward, and the cross product must not agree with it.
      if (glm::dot(n, (a + b + d) / 3.f - m.bounds_center) > 0) ++wrong;
    }
    EXPECT_EQ(wrong, 0) << c.name;
  }
}

TEST(Meshes, HeightfieldChunksAndDistantDetail) {
  std::vector<float> h(65 * 65);
  for (size_t i = 0; i < h.size(); ++i) h[i] = static_cast<float>(i % 7) * 0.1f;
  MeshPtr full = make_heightfield(h, 65, 65, 2);
  // Samples 32 to 64 across and 0 to 32 along, at a spacing of 2, so x runs from 64 to 128. The
  // last argument is the step between samples: 2 leaves 16 by 16 cells.
  MeshPtr part = make_heightfield(h, 65, 65, 2, 32, 0, 64, 32, 1);
  MeshPtr coarse = make_heightfield(h, 65, 65, 2, 32, 0, 64, 32, 2);
  EXPECT_EQ(full->triangle_count(), 64u * 64 * 2);
  EXPECT_EQ(part->triangle_count(), 32u * 32 * 2);
  EXPECT_EQ(coarse->triangle_count(), 16u * 16 * 2);
  EXPECT_FLOAT_EQ(part->bounds_min.x, 64);
  EXPECT_FLOAT_EQ(coarse->bounds_max.x, 128) << "coarse chunks still meet their neighbours";
  // 65 by 66 needs 4290 heights, and there are 4225.
  EXPECT_TRUE(make_heightfield(h, 65, 66, 2)->vertices.empty()) << "too few samples: an empty mesh";
}

// The ground as a window shows it (a world nobody sees gets its chunks without triangles).
class ModelTest : public DrawnRenderWorld {};

TEST_F(ModelTest, TerrainIsChunkedAndCastsNoShadows) {
  TerrainDesc d;
  // 129 samples make 128 cells a side, which is 4 chunks of 32 each way and 16 in all.
  d.cols = d.rows = 129;
  d.heights.assign(129 * 129, 0.f);
  d.chunk = 32;
  SceneObject* t = build_terrain(*world, d, nullptr);
  ASSERT_NE(t, nullptr);
  auto chunks = t->get_components_in_children<MeshRenderer>();
  EXPECT_EQ(chunks.size(), 16u);
  for (auto* c : chunks) {
    EXPECT_FALSE(c->cast_shadows);
    ASSERT_TRUE(c->lod_mesh);
    EXPECT_LT(c->lod_mesh->triangle_count(), c->mesh->triangle_count());
  }
  // Ten heights can't fill the grid: the call must log the problem and return null.
  d.heights.resize(10);
  mark_log();
  EXPECT_EQ(build_terrain(*world, d, nullptr), nullptr);
  EXPECT_TRUE(log_has("terrain: bad heightfield"));
}

}  // namespace
}  // namespace tf::testing
