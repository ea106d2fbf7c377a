// Meshes built from many shapes: transforms, normals, faces and texture coordinates.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/mesh_builder.h"

namespace tf::testing {
namespace {

// Every triangle's winding agrees with its normals (front faces counter-clockwise on screen,
// which in our left-handed frame means the edge cross product points against the normal).
void expect_oriented(const Mesh& m) {
  for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
    const Vertex &a = m.vertices[m.indices[i]], &b = m.vertices[m.indices[i + 1]], &c = m.vertices[m.indices[i + 2]];
    Vec3 n = glm::cross(b.position - a.position, c.position - a.position);
    if (glm::length(n) < 1e-9f) continue;
    EXPECT_LE(glm::dot(n, a.normal + b.normal + c.normal), 0) << "triangle " << i / 3;
  }
}

TEST(MeshBuilder, ShapesLandWhereTheyArePutWithUnitOutwardNormals) {
  MeshBuilder b;
  b.box({10, 0, 0}, {2, 4, 6}, {0, 90, 0});          // turned: 6 across x, 2 along z
  b.cylinder({0, 0, 0}, {0, 0, 5}, 0.5f, 8);          // along z
  b.sphere({0, 10, 0}, {2, 1, 2});
  MeshPtr m = b.build("parts");
  EXPECT_EQ(b.vertex_count(), 0u) << "the builder starts again after build";
  EXPECT_NEAR(m->bounds_max.x, 13, 1e-4f);
  EXPECT_NEAR(m->bounds_min.x, -1, 1e-4f);  // the sphere, 2 wide
  EXPECT_NEAR(m->bounds_max.z, 5, 1e-4f);
  EXPECT_NEAR(m->bounds_max.y, 10.5f, 1e-4f);
  for (const Vertex& v : m->vertices) EXPECT_NEAR(glm::length(v.normal), 1, 1e-4f);
  expect_oriented(*m);
  // A squashed sphere's normals go through the inverse transpose: at its equator they stay
  // level, at its top straight up, whatever the scale.
  for (const Vertex& v : m->vertices) {
    if (v.position.y > 10.49f) {
      EXPECT_GT(v.normal.y, 0.99f);
    }
  }
}

TEST(MeshBuilder, SlantedBlocksKeepFlatOutwardFaces) {
  struct Case {
    const char* name;
    float top_half_z, shift;
  };
  const Case cases[] = {{"upright", 1, 0}, {"tapered", 0.4f, 0}, {"leaning", 0.6f, 0.5f}, {"to an edge", 0, 0}};
  for (const Case& c : cases) {
    MeshBuilder b;
    b.tapered(0, 1, {1, 1}, {0.8f, c.top_half_z}, 0, c.shift);
    MeshPtr m = b.build(c.name);
    Vec3 mid = (m->bounds_min + m->bounds_max) * 0.5f;
    expect_oriented(*m);
    for (size_t i = 0; i + 2 < m->indices.size(); i += 3) {
      const Vertex& a = m->vertices[m->indices[i]];
      EXPECT_GT(glm::dot(a.normal, a.position - mid), -1e-4f) << c.name << ": a face looks inwards";
    }
    size_t faces = m->indices.size() / 6;
    EXPECT_EQ(faces, c.top_half_z == 0 ? 5u : 6u) << c.name << ": a face squashed to a line is dropped";
  }
}

TEST(MeshBuilder, ProjectedCoordinatesRunOnAcrossParts) {
  MeshBuilder b;
  b.set_projected_uv(0.5f);
  b.box({0, 0, 0}, Vec3(2));
  b.box({2, 0, 0}, Vec3(2));
  MeshPtr m = b.build("two");
  // On the front faces (normal -z) u follows x at half a repeat per metre: the second box goes on
  // where the first stops.
  for (const Vertex& v : m->vertices) {
    if (v.normal.z < -0.9f) {
      EXPECT_NEAR(v.uv.x, v.position.x * 0.5f, 1e-5f);
    }
  }
}

TEST(MeshShapes, RingAndDiscAreFlatAndFaceUp) {
  MeshPtr ring = shared_mesh("ring"), disc = shared_mesh("disc");
  ASSERT_NE(ring, nullptr);
  ASSERT_NE(disc, nullptr);
  EXPECT_NEAR(ring->bounds_max.x, 1, 1e-4f);
  for (const Vertex& v : ring->vertices) {
    float r = glm::length(Vec2(v.position.x, v.position.z));
    EXPECT_TRUE(std::abs(r - 0.8f) < 1e-4f || std::abs(r - 1) < 1e-4f);
    EXPECT_EQ(v.position.y, 0);
  }
  expect_oriented(*ring);
  expect_oriented(*disc);
}

}  // namespace
}  // namespace tf::testing
