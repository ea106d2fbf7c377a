/*
 * Adds a radius to the common collider settings and supplies the matching shape and hash.
 */
#pragma once
// A sphere collider.
#include "engine/physics/collider.h"

namespace tf {

class SphereCollider : public Collider {
  TF_COMPONENT(SphereCollider)
 public:
  float radius = 0.5f;
  void build_shape(ShapeData& out, const Vec3& scale) const override;
  uint64_t shape_hash() const override;
};

}  // namespace tf
