#pragma once
// A box collider.
#include "engine/physics/collider.h"

namespace tf {

class BoxCollider : public Collider {
  TF_COMPONENT(BoxCollider)
 public:
  // Full edge lengths in the object's local space.
  Vec3 size{1};
  void build_shape(ShapeData& out, const Vec3& scale) const override;
  uint64_t shape_hash() const override;
};

}  // namespace tf
