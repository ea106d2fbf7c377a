/*
 * Converts between Euler angles, axes, directions and rotations, and blends or steps rotations,
 * vectors and scalars. The functions keep no state. Angles cross this interface in degrees while
 * glm works in radians, so kDeg converts at the border. Directions pass through safe_normalize
 * first, and a zero one yields the identity rather than NaN.
 */
#include "engine/core/math.h"

#include <algorithm>
#include <cmath>

namespace tf {

namespace {
constexpr float kDeg = 0.017453292519943295f;
float to_deg(float r) { return r / kDeg; }
float norm360(float d) {
  float r = std::fmod(d, 360.f);
  if (r < 0) r += 360.f;
  // Adding 360 to a tiny negative such as -1e-9 rounds to exactly 360 in float, which would fall
  // outside [0, 360).
  if (r >= 360.f) r -= 360.f;
  return r;
}
}  // namespace

Quat quat_from_euler(const Vec3& d) {
  Quat qx = glm::angleAxis(d.x * kDeg, Vec3(1, 0, 0));
  Quat qy = glm::angleAxis(d.y * kDeg, Vec3(0, 1, 0));
  Quat qz = glm::angleAxis(d.z * kDeg, Vec3(0, 0, 1));
  // The rightmost factor acts first: z, then x, then y. quat_to_euler takes this same product
  // apart, so the two must change together.
  return glm::normalize(qy * qx * qz);
}

Vec3 quat_to_euler(const Quat& q) {
  // R = Ry * Rx * Rz; m[col][row] in glm.
  glm::mat3 m = glm::mat3_cast(glm::normalize(q));
  auto R = [&](int row, int col) { return m[col][row]; };
  // Rounding can push the entry just past 1, where asin would return NaN.
  float sx = std::clamp(-R(1, 2), -1.f, 1.f);
  float x = std::asin(sx);
  float y, z;
  if (std::fabs(sx) < 0.9999f) {
    y = std::atan2(R(0, 2), R(2, 2));
    z = std::atan2(R(1, 0), R(1, 1));
  } else {
    // Near x = 90 or 270 degrees, y and z turn about the same axis and only their combination is
    // defined. z becomes 0 and y carries it all: at x = 90, y = 50 with z = 20 comes back as y =
    // 30.
    y = std::atan2(-R(2, 0), R(0, 0));
    z = 0;
  }
  return {norm360(to_deg(x)), norm360(to_deg(y)), norm360(to_deg(z))};
}

Quat quat_angle_axis(float degrees, const Vec3& axis) {
  Vec3 a = safe_normalize(axis);
  if (a == Vec3(0)) return quat_identity();
  return glm::angleAxis(degrees * kDeg, a);
}

Quat look_rotation(const Vec3& forward, const Vec3& up) {
  Vec3 f = safe_normalize(forward);
  if (f == Vec3(0)) return quat_identity();
  Vec3 r = glm::cross(up, f);
  if (glm::length(r) < 1e-6f) {
    // forward parallel to up: pick any perpendicular right
    r = glm::cross(std::fabs(f.y) < 0.99f ? kUp : kForward, f);
  }
  r = glm::normalize(r);
  Vec3 u = glm::cross(f, r);
  glm::mat3 m(r, u, f);
  return glm::normalize(glm::quat_cast(m));
}

Quat from_to_rotation(const Vec3& from, const Vec3& to) {
  Vec3 a = safe_normalize(from), b = safe_normalize(to);
  if (a == Vec3(0) || b == Vec3(0)) return quat_identity();
  float d = glm::dot(a, b);
  if (d > 0.999999f) return quat_identity();
  // Opposite directions leave the axis open, so a half turn about any perpendicular one serves.
  // kUp steps in when a lies along kRight and the first cross product vanishes.
  if (d < -0.999999f) {
    Vec3 axis = glm::cross(kRight, a);
    if (glm::length(axis) < 1e-6f) axis = glm::cross(kUp, a);
    return glm::angleAxis(3.14159265f, glm::normalize(axis));
  }
  return glm::normalize(glm::rotation(a, b));
}

Quat quat_slerp(const Quat& a, const Quat& b, float t) { return glm::slerp(a, b, clampf(t, 0, 1)); }

Quat quat_lerp(const Quat& a, const Quat& b, float t) {
  t = clampf(t, 0, 1);
  // q and -q are the same rotation; flipping b's sign makes the blend take the shorter arc.
  Quat bb = glm::dot(a, b) < 0 ? -b : b;
  return glm::normalize(Quat(a.w + (bb.w - a.w) * t, a.x + (bb.x - a.x) * t, a.y + (bb.y - a.y) * t,
                             a.z + (bb.z - a.z) * t));
}

float quat_angle(const Quat& a, const Quat& b) {
  // atan2 of the relative rotation stays precise for small angles, where acos does not.
  Quat r = glm::inverse(glm::normalize(a)) * glm::normalize(b);
  float v = std::sqrt(r.x * r.x + r.y * r.y + r.z * r.z);
  // The absolute w treats q and -q alike, which keeps the result within 0..180.
  return to_deg(2.f * std::atan2(v, std::fabs(r.w)));
}

Quat rotate_towards(const Quat& from, const Quat& to, float max_degrees) {
  float angle = quat_angle(from, to);
  if (angle <= 1e-4f) return to;
  // At 90 degrees apart, a 30 degree step gives t = 1/3; the early return above keeps the divisor
  // from being zero.
  return quat_slerp(from, to, std::min(1.f, max_degrees / angle));
}

float vec_angle(const Vec3& a, const Vec3& b) {
  float la = glm::length(a), lb = glm::length(b);
  if (la < 1e-8f || lb < 1e-8f) return 0;
  return to_deg(std::acos(std::clamp(glm::dot(a, b) / (la * lb), -1.f, 1.f)));
}

Vec3 vec_lerp(const Vec3& a, const Vec3& b, float t) { return a + (b - a) * clampf(t, 0, 1); }

Vec3 move_towards(const Vec3& from, const Vec3& to, float max_delta) {
  Vec3 d = to - from;
  float len = glm::length(d);
  if (len <= max_delta || len < 1e-8f) return to;
  return from + d / len * max_delta;
}

Vec3 safe_normalize(const Vec3& v) {
  float len = glm::length(v);
  return len > 1e-8f ? v / len : Vec3(0);
}

float clampf(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
float lerpf(float a, float b, float t) { return a + (b - a) * clampf(t, 0, 1); }

float wrap_degrees(float d) {
  float r = std::fmod(d, 360.f);
  // fmod keeps the sign of d and leaves (-360, 360): 270 becomes -90, and -180 becomes 180.
  if (r > 180.f) r -= 360.f;
  if (r <= -180.f) r += 360.f;
  return r;
}

bool is_finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool is_finite(const Quat& q) {
  return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

}  // namespace tf
