/*
 * Builds a Bullet box from size and scale, and hashes the unscaled parameters.
 */
#include "engine/physics/box_collider.h"

#include <cmath>

#include "engine/physics/physics_internal.h"

namespace tf {

TF_COMPONENT_TYPE(BoxCollider) {
  t.inherit<Collider>();
  t.field("size", &BoxCollider::size);
}

void BoxCollider::build_shape(ShapeData& out, const Vec3& scale) const {
  // Bullet takes half extents, and abs keeps mirrored scales positive: size 2 at scale -3 gives 3.
  Vec3 half = glm::abs(size * scale) * 0.5f;
  // A zero edge still gets a half extent of 0.001.
  half = glm::max(half, Vec3(0.001f));
  out.shape = std::make_unique<btBoxShape>(to_bt(half));
  out.local_center = center;
}

uint64_t BoxCollider::shape_hash() const {
  float v[6] = {size.x, size.y, size.z, center.x, center.y, center.z};
  return hash_floats(0xB0C5ull, v, 6);
}

}  // namespace tf
