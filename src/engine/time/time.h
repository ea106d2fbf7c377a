#pragma once
// The clock game code reads. All waits and delayed calls run on scaled time.
#include <cstdint>

namespace tf {

struct Time {
  // Seconds of the fixed physics step.
  static constexpr float kPhysicsStep = 0.02f;
  // Longest frame the game sees (real seconds), so a stall never becomes a huge step.
  static constexpr float kMaxFrame = 1.f / 3.f;
  // At most this many physics steps run in one frame.
  static constexpr int kMaxStepsPerFrame = 8;

  // Scaled seconds of this frame (frame hooks), or the physics step (physics hooks).
  float delta_time = 0;
  // Unscaled seconds of this frame.
  float unscaled_delta_time = 0;
  // The physics step, scaled time.
  float fixed_delta_time = kPhysicsStep;
  // Scaled seconds since launch.
  double time = 0;
  // Scaled time at the current physics step (inside physics hooks).
  double fixed_time = 0;
  // Real seconds since launch (simulated in headless runs).
  double real_time = 0;
  // Multiplies real time into game time; 0 holds the game.
  float time_scale = 1;
  // Frames run so far; the first frame is 1.
  uint64_t frame_count = 0;
  // True while physics hooks run.
  bool in_physics_step = false;
};

}  // namespace tf
