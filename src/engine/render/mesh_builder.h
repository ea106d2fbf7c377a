#pragma once
// Builds one mesh out of many shapes: boxes, slanted blocks, cylinders between two points and any
// mesh under a transform. A model made this way is a handful of meshes rather than dozens of
// parts, so it costs few scene objects and few draw calls.
#include <array>
#include <string>

#include "engine/core/math.h"
#include "engine/render/mesh.h"

namespace tf {

class MeshBuilder {
 public:
  // Appends `shape` under `transform` (normals through its inverse transpose).
  MeshBuilder& add(const Mesh& shape, const Mat4& transform);
  // A box by centre, size and Euler rotation (degrees).
  MeshBuilder& box(const Vec3& center, const Vec3& size, const Vec3& euler = Vec3(0));
  // A six-sided block from its corners: bottom four then top four, each in the order
  // (-x,-z), (+x,-z), (+x,+z), (-x,+z). Faces are flat, so slanted plates keep hard edges.
  MeshBuilder& block(const std::array<Vec3, 8>& corners);
  // A block whose top is a smaller or shifted copy of its bottom: bottom half extents at y0,
  // top half extents at y1, the top moved by `top_shift` in z.
  MeshBuilder& tapered(float y0, float y1, Vec2 bottom_half, Vec2 top_half, float z_center = 0,
                       float top_shift = 0, float x_center = 0);
  // A cylinder between two points.
  MeshBuilder& cylinder(const Vec3& a, const Vec3& b, float radius, int segments = 12);
  // A cone from its base centre `a` to its tip `b`.
  MeshBuilder& cone(const Vec3& a, const Vec3& b, float radius, int segments = 12);
  // A sphere (ellipsoid by `size`, the full diameters) at a centre.
  MeshBuilder& sphere(const Vec3& center, const Vec3& size, int rings = 6, int segments = 10);

  // Texture coordinates of shapes added from now on: 0 keeps each shape's own; above 0 projects
  // them from the position (the axis the normal faces most is dropped), `scale` repeats per metre,
  // so a pattern runs on across neighbouring parts.
  void set_projected_uv(float scale) { projected_uv_ = scale; }

  // The vertices so far, to recolour or remap shapes just added.
  std::vector<Vertex>& vertices() { return mesh_->vertices; }
  size_t vertex_count() const { return mesh_->vertices.size(); }
  size_t triangle_count() const { return mesh_->indices.size() / 3; }
  // The finished mesh (front faces oriented, bounds set); the builder starts empty again.
  MeshPtr build(const std::string& name);

 private:
  void project(size_t first_vertex);
  MeshPtr mesh_ = std::make_shared<Mesh>();
  float projected_uv_ = 0;
};

}  // namespace tf
