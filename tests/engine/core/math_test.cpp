/*
 * Pins down the conventions of the math helpers: the axis directions, the order of angles, the
 * behaviour on degenerate input and the repeatability of random numbers. Rotations are mostly
 * checked by turning a known axis and comparing the result.
 */
#include <gtest/gtest.h>

#include "engine/core/math.h"
#include "engine/core/random.h"

namespace tf {

static void expect_vec(const Vec3& a, const Vec3& b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

TEST(Math, EulerAxesFollowLeftHandedYUpConvention) {
  struct Case {
    Vec3 euler;
    Vec3 forward;
  } cases[] = {
      {{0, 90, 0}, {1, 0, 0}},   // yaw right
      {{0, -90, 0}, {-1, 0, 0}},
      {{90, 0, 0}, {0, -1, 0}},  // pitch down
      {{-90, 0, 0}, {0, 1, 0}},
      {{0, 0, 90}, {0, 0, 1}},   // roll keeps forward
  };
  for (auto& c : cases) expect_vec(quat_from_euler(c.euler) * kForward, c.forward);
  // Roll leaves forward alone, so its direction shows only on the right axis, which turns up.
  expect_vec(quat_from_euler({0, 0, 90}) * kRight, {0, 1, 0});
}

TEST(Math, EulerRoundTripsInZxyOrder) {
  Vec3 cases[] = {{10, 20, 30}, {80, 170, 5}, {350, 0, 270}, {0, 359, 0}, {45, 45, 45}};
  for (auto& e : cases) {
    Quat q = quat_from_euler(e);
    Quat back = quat_from_euler(quat_to_euler(q));
    // Rotations are compared, not angles, since different triples can mean the same rotation.
    EXPECT_LT(quat_angle(q, back), 0.01f);
    Vec3 got = quat_to_euler(q);
    // Angles come back without a minus sign: 350, not -10.
    for (int i = 0; i < 3; ++i) EXPECT_GE(got[i], 0.f);
  }
}

TEST(Math, LookRotationAndHelpers) {
  expect_vec(look_rotation({1, 0, 0}) * kForward, {1, 0, 0});
  expect_vec(look_rotation({0, 1, 0}) * kForward, {0, 1, 0});  // parallel to up: still faces it
  // No direction to face: identity, not NaN.
  EXPECT_EQ(look_rotation({0, 0, 0}), quat_identity());
  // Limited to 30 of the 90 degrees.
  EXPECT_NEAR(quat_angle(rotate_towards(quat_identity(), quat_from_euler({0, 90, 0}), 30), quat_identity()), 30, 0.01);
  expect_vec(quat_slerp(quat_identity(), quat_from_euler({0, 90, 0}), 0.5f) * kForward,
             {std::sqrt(0.5f), 0, std::sqrt(0.5f)});
  // 270 - 360 is -90.
  EXPECT_FLOAT_EQ(wrap_degrees(270), -90);
  EXPECT_FLOAT_EQ(vec_angle({1, 0, 0}, {0, 0, 1}), 90);
}

TEST(Math, RandomRepeatsWithTheSameSeed) {
  Random a(7), b(7);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(a.range(0, 1000), b.range(0, 1000));
  Random c(1);
  for (int i = 0; i < 1000; ++i) {
    int v = c.range(3, 6);
    // Whole numbers exclude the upper end, fractions may reach it.
    EXPECT_TRUE(v >= 3 && v < 6);
    float f = c.range(-2.f, 2.f);
    EXPECT_TRUE(f >= -2 && f <= 2);
    EXPECT_LE(glm::length(c.inside_unit_sphere()), 1.0001f);
  }
  // An empty range gives its start.
  EXPECT_EQ(c.range(5, 5), 5);
}

}  // namespace tf
