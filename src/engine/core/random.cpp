/*
 * Shapes draws from the one generator gen_ into ranges, points and rotations. Each draw advances
 * gen_, so changing how many a method makes shifts the later results for a given seed.
 */
#include "engine/core/random.h"

#include <cmath>

namespace tf {

float Random::value() { return std::uniform_real_distribution<float>(0.f, 1.f)(gen_); }

float Random::range(float lo, float hi) {
  if (hi <= lo) return lo;
  return lo + (hi - lo) * value();
}

int Random::range(int lo, int hi) {
  if (hi <= lo) return lo;
  // The distribution includes both ends, hence hi - 1: range(0, 3) gives 0, 1 or 2.
  return std::uniform_int_distribution<int>(lo, hi - 1)(gen_);
}

Vec3 Random::on_unit_sphere() {
  float z = range(-1.f, 1.f);
  float a = range(0.f, 6.2831853f);
  float r = std::sqrt(std::max(0.f, 1.f - z * z));
  return {r * std::cos(a), r * std::sin(a), z};
}

Vec3 Random::inside_unit_sphere() { return on_unit_sphere() * std::cbrt(value()); }

Vec2 Random::inside_unit_circle() {
  float a = range(0.f, 6.2831853f);
  // Area grows with the square of the radius. The root turns 0.25 into 0.5, so a quarter of the
  // points fall within half the radius.
  float r = std::sqrt(value());
  return {r * std::cos(a), r * std::sin(a)};
}

Quat Random::rotation() {
  float u1 = value(), u2 = value() * 6.2831853f, u3 = value() * 6.2831853f;
  float s1 = std::sqrt(1 - u1), s2 = std::sqrt(u1);
  return glm::normalize(Quat(s2 * std::cos(u3), s1 * std::sin(u2), s1 * std::cos(u2), s2 * std::sin(u3)));
}

}  // namespace tf
