/*
 * Builds a Bullet sphere from the radius, centre and object scale, and hashes the unscaled
 * settings.
 */
#include "engine/physics/sphere_collider.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/physics_internal.h"

namespace tf {

TF_COMPONENT_TYPE(SphereCollider) {
  t.inherit<Collider>();
  t.field("radius", &SphereCollider::radius);
}

// The largest axis scale wins, keeping it round: radius 0.5 at scale (1, -3, 2) gives 1.5.
void SphereCollider::build_shape(ShapeData& out, const Vec3& scale) const {
  Vec3 s = glm::abs(scale);
  float r = std::abs(radius) * std::max({s.x, s.y, s.z});
  out.shape = std::make_unique<btSphereShape>(std::max(r, 0.001f));
  out.local_center = center;
}

uint64_t SphereCollider::shape_hash() const {
  float v[4] = {radius, center.x, center.y, center.z};
  return hash_floats(0x5fe7ull, v, 4);
}

}  // namespace tf
