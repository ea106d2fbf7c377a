#pragma once
// Vectors, rotations and the helpers game code uses. Left-handed, y up, z forward, x right.
// Euler angles are degrees, applied about z, then x, then y. forward = rotation * (0,0,1).
#define GLM_FORCE_XYZW_ONLY
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#define GLM_ENABLE_EXPERIMENTAL
#include <glm/gtx/quaternion.hpp>

namespace tf {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

// RGBA colour, each channel 0..1.
struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  bool operator==(const Color&) const = default;
};

inline constexpr Vec3 kForward{0, 0, 1};
inline constexpr Vec3 kUp{0, 1, 0};
inline constexpr Vec3 kRight{1, 0, 0};

// Identity rotation.
inline Quat quat_identity() { return Quat(1, 0, 0, 0); }
// Rotation from Euler degrees (z, then x, then y).
Quat quat_from_euler(const Vec3& degrees);
// Euler degrees of a rotation, each in [0, 360).
Vec3 quat_to_euler(const Quat& q);
// Rotation of `degrees` about `axis`.
Quat quat_angle_axis(float degrees, const Vec3& axis);
// Rotation whose forward is `forward` and whose up is as near `up` as possible.
Quat look_rotation(const Vec3& forward, const Vec3& up = kUp);
// Rotation that turns `from` onto `to`.
Quat from_to_rotation(const Vec3& from, const Vec3& to);
// Spherical blend of rotations, t clamped to 0..1.
Quat quat_slerp(const Quat& a, const Quat& b, float t);
// Normalised linear blend of rotations, t clamped to 0..1.
Quat quat_lerp(const Quat& a, const Quat& b, float t);
// Steps `from` toward `to` by at most `max_degrees`.
Quat rotate_towards(const Quat& from, const Quat& to, float max_degrees);
// Angle in degrees between two rotations.
float quat_angle(const Quat& a, const Quat& b);
// Angle in degrees between two vectors.
float vec_angle(const Vec3& a, const Vec3& b);
// Linear blend of vectors, t clamped to 0..1.
Vec3 vec_lerp(const Vec3& a, const Vec3& b, float t);
// Steps `from` toward `to` by at most `max_delta`.
Vec3 move_towards(const Vec3& from, const Vec3& to, float max_delta);
// Length-1 copy, or zero for a (near) zero vector.
Vec3 safe_normalize(const Vec3& v);
// Scalar helpers.
float clampf(float v, float lo, float hi);
float lerpf(float a, float b, float t);
// Maps degrees into (-180, 180].
float wrap_degrees(float degrees);
// True when every component is finite.
bool is_finite(const Vec3& v);
bool is_finite(const Quat& q);

}  // namespace tf
