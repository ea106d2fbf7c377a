#pragma once
// Position, rotation and scale of a scene object, local to its parent, with world views.
// The world matrix, rotation and scale are kept once computed, until this transform or one of
// its ancestors changes; a change marks the transform and its descendants stale. A kept value
// is exactly what walking the parent chain would give. Main thread only (the cache is mutable).
#include "engine/core/math.h"

namespace tf {

class SceneObject;

enum class Space { Self, World };

class Transform {
 public:
  explicit Transform(SceneObject* owner) : owner_(owner) {}

  // ---- local (relative to the parent)
  const Vec3& local_position() const { return local_position_; }
  const Quat& local_rotation() const { return local_rotation_; }
  const Vec3& local_scale() const { return local_scale_; }
  void set_local_position(const Vec3& p);
  void set_local_rotation(const Quat& q);
  void set_local_scale(const Vec3& s);
  Vec3 local_euler_angles() const { return quat_to_euler(local_rotation_); }
  void set_local_euler_angles(const Vec3& degrees) { set_local_rotation(quat_from_euler(degrees)); }

  // ---- world
  Vec3 position() const { return (fresh_ & kPositionFresh) ? world_position_ : work_out_position(); }
  Quat rotation() const { return (fresh_ & kRotationFresh) ? world_rotation_ : work_out_rotation(); }
  Vec3 lossy_scale() const;
  void set_position(const Vec3& p);
  void set_rotation(const Quat& q);
  Vec3 euler_angles() const { return quat_to_euler(rotation()); }
  void set_euler_angles(const Vec3& degrees) { set_rotation(quat_from_euler(degrees)); }
  void set_position_and_rotation(const Vec3& p, const Quat& q);
  Vec3 forward() const { return rotation() * kForward; }
  Vec3 right() const { return rotation() * kRight; }
  Vec3 up() const { return rotation() * kUp; }
  // Turns the object so forward is `dir`.
  void set_forward(const Vec3& dir) { set_rotation(look_rotation(dir)); }

  // ---- matrices and conversions
  Mat4 local_matrix() const;
  Mat4 local_to_world() const;
  Mat4 world_to_local() const;
  Vec3 transform_point(const Vec3& p) const;
  Vec3 inverse_transform_point(const Vec3& p) const;
  Vec3 transform_direction(const Vec3& d) const { return rotation() * d; }
  Vec3 inverse_transform_direction(const Vec3& d) const { return glm::inverse(rotation()) * d; }

  // ---- movement
  void translate(const Vec3& delta, Space space = Space::Self);
  // Rotates by Euler degrees about the object's own axes or the world axes.
  void rotate(const Vec3& degrees, Space space = Space::Self);
  void rotate(const Vec3& axis, float degrees, Space space = Space::Self);
  // Rotates about a world axis through a world point.
  void rotate_around(const Vec3& point, const Vec3& axis, float degrees);
  // Turns forward toward a world point.
  void look_at(const Vec3& target, const Vec3& up = kUp);

  // Bumped on every change of this transform (not of its parents).
  uint32_t version() const { return version_; }

 private:
  friend class SceneObject;
  // Forgets the kept world views of this transform and of its descendants. Called on every
  // local change and when the object moves in the hierarchy.
  void mark_stale();
  enum : uint8_t { kMatrixFresh = 1, kRotationFresh = 2, kScaleFresh = 4, kPositionFresh = 8 };
  // The world position and rotation from the parent's, kept until a change marks them stale.
  Vec3 work_out_position() const;
  Quat work_out_rotation() const;
  const Transform* parent() const;
  SceneObject* owner_;
  Vec3 local_position_{0};
  Quat local_rotation_{1, 0, 0, 0};
  Vec3 local_scale_{1};
  uint32_t version_ = 0;
  // Each kept value depends only on the same value of the ancestors (the position on the parent's
  // matrix), so a transform with any value fresh has some value fresh all the way up, and one
  // with none fresh has none fresh all the way down.
  mutable uint8_t fresh_ = 0;
  mutable Vec3 world_position_{0};
  mutable Quat world_rotation_{1, 0, 0, 0};
  mutable Vec3 world_scale_{1};
  mutable Mat4 world_matrix_{1};
};

}  // namespace tf
