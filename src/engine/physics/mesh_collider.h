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
};

}  // namespace tf
