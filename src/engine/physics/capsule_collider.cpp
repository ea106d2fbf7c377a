/*
 * Builds a Bullet capsule along the chosen local axis and hashes the fields it depends on, scale
 * excepted.
 */
#include "engine/physics/capsule_collider.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/physics_internal.h"

namespace tf {

TF_COMPONENT_TYPE(CapsuleCollider) {
  t.inherit<Collider>();
  t.field("radius", &CapsuleCollider::radius);
  t.field("height", &CapsuleCollider::height);
  t.field("direction", &CapsuleCollider::direction);
}

void CapsuleCollider::build_shape(ShapeData& out, const Vec3& scale) const {
  // An out-of-range direction falls back to y.
  int axis = direction < 0 || direction > 2 ? 1 : direction;
  Vec3 s = glm::abs(scale);
  float along = s[axis];
  // A capsule's section stays round, so the larger cross-axis scale wins: scale (2, 1, 3) along y
  // uses 3.
  float across = std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
  float r = std::max(std::abs(radius) * across, 0.001f);
  // Bullet's height is the cylinder between the caps.
  float h = std::max(std::abs(height) * along - 2 * r, 0.f);
  // Radius 0.5 and height 2 at unit scale give h = 1; a height shorter than both caps gives 0, a
  // sphere.
  if (axis == 0) out.shape = std::make_unique<btCapsuleShapeX>(r, h);
  else if (axis == 2) out.shape = std::make_unique<btCapsuleShapeZ>(r, h);
  else out.shape = std::make_unique<btCapsuleShape>(r, h);
  out.local_center = center;
}

uint64_t CapsuleCollider::shape_hash() const {
  float v[6] = {radius, height, float(direction), center.x, center.y, center.z};
  return hash_floats(0xCA95ull, v, 6);
}

}  // namespace tf
