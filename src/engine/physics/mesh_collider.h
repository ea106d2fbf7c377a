#pragma once
// A mesh collider: a convex hull of the vertices (may move with a body), or an exact triangle
// mesh that only static colliders use.
#include <vector>

#include "engine/physics/collider.h"

namespace tf {

class MeshCollider : public Collider {
  TF_COMPONENT(MeshCollider)
 public:
  std::vector<Vec3> vertices;
  // Three vertex indices per triangle (triangle meshes only).
  std::vector<int> indices;
  // Hull of the vertices; a body's mesh collider is always treated as convex.
  bool convex = false;
  void build_shape(ShapeData& out, const Vec3& scale) const override;
  uint64_t shape_hash() const override;
  // Starts building the shape of a static triangle mesh (its tree takes a while) on a worker
  // thread, once its vertices and indices are final; the physics step that first needs it takes
  // it, waiting if the build is not done, or builds afresh if the mesh changed in between.
  // Nothing happens for hulls, triggers or bad indices, nor for a mesh whose tree is kept from a
  // collider that is gone (has_spare_mesh): the step takes that one.
  void build_shape_ahead();

 private:
  void copy_triangles(std::vector<float>& floats, std::vector<int>& ints, const Vec3& scale) const;
};

// Takes the shape built ahead for a mesh of this hash and scale (waiting for it), if there is one.
bool take_shape_built_ahead(uint64_t hash, const Vec3& scale, ShapeData& out);
// How many triangle-mesh trees this process has built so far (on any thread).
uint64_t triangle_mesh_builds();

}  // namespace tf
