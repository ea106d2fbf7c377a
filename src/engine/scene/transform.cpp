/*
 * Works out world position, rotation, scale and matrix on demand from the local values and the
 * parent chain. Reading a stale view computes it through the parent and sets its bit in fresh_,
 * while each local setter bumps version_ and clears the bits of the subtree. World setters convert
 * to local values and go through the local setters, so descendants are marked stale on that path
 * too.
 */
#include "engine/scene/transform.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/scene/scene_object.h"

namespace tf {

const Transform* Transform::parent() const {
  SceneObject* p = owner_->parent();
  return p ? &p->transform() : nullptr;
}

void Transform::mark_stale() {
  // A transform already stale in every view has only stale descendants.
  if (fresh_ == 0) return;
  fresh_ = 0;
  for (SceneObject* child : owner_->children_) child->transform_.mark_stale();
}

void Transform::set_local_position(const Vec3& p) {
  local_position_ = p;
  ++version_;
  mark_stale();
}
void Transform::set_local_rotation(const Quat& q) {
  // Normalizing on each store keeps rounding error from building up over repeated rotations.
  local_rotation_ = glm::normalize(q);
  ++version_;
  mark_stale();
}
void Transform::set_local_scale(const Vec3& s) {
  local_scale_ = s;
  ++version_;
  mark_stale();
}

Mat4 Transform::local_matrix() const {
  // The product is T * R * S, so a point is scaled first, then rotated, then moved.
  Mat4 m = glm::translate(Mat4(1), local_position_);
  m *= glm::mat4_cast(local_rotation_);
  m = glm::scale(m, local_scale_);
  return m;
}

Mat4 Transform::local_to_world() const {
  if (!(fresh_ & kMatrixFresh)) {
    const Transform* p = parent();
    world_matrix_ = p ? p->local_to_world() * local_matrix() : local_matrix();
    fresh_ |= kMatrixFresh;
  }
  return world_matrix_;
}

Mat4 Transform::world_to_local() const { return glm::inverse(local_to_world()); }

Vec3 Transform::work_out_position() const {
  const Transform* p = parent();
  // A parent at x = 10 with scale 2 and no rotation puts a local x of 3 at world x = 16.
  world_position_ = p ? p->transform_point(local_position_) : local_position_;
  fresh_ |= kPositionFresh;
  return world_position_;
}

Quat Transform::work_out_rotation() const {
  const Transform* p = parent();
  world_rotation_ = p ? glm::normalize(p->rotation() * local_rotation_) : local_rotation_;
  fresh_ |= kRotationFresh;
  return world_rotation_;
}

Vec3 Transform::lossy_scale() const {
  if (!(fresh_ & kScaleFresh)) {
    const Transform* p = parent();
    // Scales multiply per axis and rotation is ignored, so under a rotated parent with uneven
    // scale this only approximates the matrix.
    world_scale_ = p ? p->lossy_scale() * local_scale_ : local_scale_;
    fresh_ |= kScaleFresh;
  }
  return world_scale_;
}

void Transform::set_position(const Vec3& world) {
  const Transform* p = parent();
  set_local_position(p ? p->inverse_transform_point(world) : world);
}

void Transform::set_rotation(const Quat& world) {
  const Transform* p = parent();
  // World rotation is parent * local, so the parent's inverse on the left leaves the local part.
  set_local_rotation(p ? glm::inverse(p->rotation()) * world : world);
}

void Transform::set_position_and_rotation(const Vec3& p, const Quat& q) {
  set_position(p);
  set_rotation(q);
}

Vec3 Transform::transform_point(const Vec3& p) const { return Vec3(local_to_world() * Vec4(p, 1)); }

Vec3 Transform::inverse_transform_point(const Vec3& p) const { return Vec3(world_to_local() * Vec4(p, 1)); }

void Transform::translate(const Vec3& delta, Space space) {
  set_position(position() + (space == Space::Self ? rotation() * delta : delta));
}

void Transform::rotate(const Vec3& degrees, Space space) {
  Quat q = quat_from_euler(degrees);
  if (space == Space::Self) set_local_rotation(local_rotation_ * q);
  else set_rotation(q * rotation());
}

void Transform::rotate(const Vec3& axis, float degrees, Space space) {
  Quat q = quat_angle_axis(degrees, axis);
  if (space == Space::Self) set_local_rotation(local_rotation_ * q);
  else set_rotation(q * rotation());
}

void Transform::rotate_around(const Vec3& point, const Vec3& axis, float degrees) {
  Quat q = quat_angle_axis(degrees, axis);
  Vec3 p = position();
  // The offset from the pivot is turned and added back: x = 3 turned 180 degrees about the y axis
  // around x = 1 lands at x = -1.
  set_position(point + q * (p - point));
  set_rotation(q * rotation());
}

void Transform::look_at(const Vec3& target, const Vec3& up) {
  Vec3 d = target - position();
  // A target at the object's own position gives no direction, so the rotation stays as it is.
  if (glm::length(d) < 1e-7f) return;
  set_rotation(look_rotation(d, up));
}

}  // namespace tf
