#pragma once
// Triangle meshes and the procedural shapes the game builds its models from. Meshes are shared
// (MeshPtr), so renderers that use the same mesh are drawn together in one instanced call.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace tf {

struct Vertex {
  Vec3 position{0};
  Vec3 normal{0, 1, 0};
  Vec2 uv{0};
};

class Mesh {
 public:
  Mesh() = default;
  Mesh(const Mesh&) = delete;
  Mesh& operator=(const Mesh&) = delete;
  ~Mesh();
  // Set by the windowed backend: frees the GPU copy when a mesh goes away.
  static inline void (*gpu_release)(const Mesh&) = nullptr;
  std::string name;
  std::vector<Vertex> vertices;
  std::vector<uint32_t> indices;  // triangles
  // Bounding sphere in mesh space, kept by recompute_bounds().
  Vec3 bounds_center{0};
  float bounds_radius = 0;
  Vec3 bounds_min{0};
  Vec3 bounds_max{0};

  size_t triangle_count() const { return indices.size() / 3; }
  void recompute_bounds();
  // Bumped when the geometry changes, so the GPU copy is refreshed.
  uint32_t version = 1;

  // Backend data (vertex array name in the windowed backend).
  mutable uint32_t gpu_vao = 0;
  mutable uint32_t gpu_vbo = 0;
  mutable uint32_t gpu_ibo = 0;
  mutable uint32_t gpu_version = 0;
  mutable uint32_t gpu_context = 0;  // which GL context the names belong to
};

using MeshPtr = std::shared_ptr<Mesh>;

// Unit shapes centred on the origin (sizes of 1 unless given).
MeshPtr make_box(const Vec3& size = Vec3(1));
// Along y, from -height/2 to height/2.
MeshPtr make_cylinder(float radius = 0.5f, float height = 1, int segments = 16);
MeshPtr make_cone(float radius = 0.5f, float height = 1, int segments = 16);
MeshPtr make_sphere(float radius = 0.5f, int rings = 12, int segments = 16);
MeshPtr make_capsule(float radius = 0.5f, float height = 2, int rings = 6, int segments = 16);
// A flat ring on the xz plane between two radii, facing up (inner 0: a disc); u runs round it,
// v from the inner edge to the outer.
MeshPtr make_ring(float inner, float outer, int segments = 32);
// On the xz plane, facing up.
MeshPtr make_plane(float width = 10, float depth = 10, int cells = 1);
// A grid of heights (row-major, `cols` x `rows`, spacing `cell` units) as one mesh, or the part
// [c0, c1] x [r0, r1] of it taken every `step` samples (terrain chunks and their distant detail).
MeshPtr make_heightfield(const std::vector<float>& heights, int cols, int rows, float cell, int c0 = 0,
                         int r0 = 0, int c1 = -1, int r1 = -1, int step = 1);

// Turns every triangle so it faces the way its vertex normals point (front faces wind
// counter-clockwise on screen).
void orient_triangles(Mesh& m);

// The shared unit shapes (one mesh each, so they batch): "box", "cylinder", "sphere", "cone",
// "capsule", "plane", "ring" (inner radius 0.8, outer 1), "disc" (radius 1), and coarse versions of the round ones for distance and shadows
// ("sphere_low", "cylinder_low", "cone_low", "capsule_low"); nullptr for an unknown name.
MeshPtr shared_mesh(const std::string& name);
// The coarse version of a shared shape, or nullptr when it has none.
MeshPtr shared_mesh_low(const std::string& name);

}  // namespace tf
