#pragma once
// A capsule collider: a cylinder with two half-sphere caps.
#include "engine/physics/collider.h"

namespace tf {

class CapsuleCollider : public Collider {
  TF_COMPONENT(CapsuleCollider)
 public:
  float radius = 0.5f;
  // Total height, caps included.
  float height = 2;
  // Axis of the height: 0 x, 1 y, 2 z.
  int direction = 1;
  void build_shape(ShapeData& out, const Vec3& scale) const override;
  uint64_t shape_hash() const override;
};

}  // namespace tf
