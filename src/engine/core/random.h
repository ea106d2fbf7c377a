#pragma once
// The engine's one random generator. Seeded by --seed, so a headless run repeats exactly.
#include <cstdint>
#include <random>

#include "engine/core/math.h"

namespace tf {

class Random {
 public:
  explicit Random(uint64_t seed = 1) { reseed(seed); }
  void reseed(uint64_t seed) { seed_ = seed; gen_.seed(seed); }
  uint64_t seed() const { return seed_; }
  // Uniform float in [0, 1].
  float value();
  // Uniform float in [lo, hi].
  float range(float lo, float hi);
  // Uniform int in [lo, hi) (hi exclusive); lo when hi <= lo.
  int range(int lo, int hi);
  // Uniform point inside / on the unit sphere, inside the unit circle.
  Vec3 inside_unit_sphere();
  Vec3 on_unit_sphere();
  Vec2 inside_unit_circle();
  // Uniformly random rotation.
  Quat rotation();

 private:
  uint64_t seed_ = 1;
  std::mt19937_64 gen_;
};

}  // namespace tf
