#pragma once
// A headless world that builds a scene in code and steps frames at a fixed rate. Each test
// starts and ends with the game's class-wide state reset and the game's clips in the library.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/log.h"
#include "engine/scene/world.h"

namespace tf::testing {

class HeadlessWorld : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Runs n frames of 1/60 s each (real time; game time follows the time scale).
  void step(int frames = 1);
  // Runs frames until `seconds` of real time have passed.
  void step_seconds(double seconds);
  // Log lines at `level` written since the test started (or since mark_log()).
  size_t log_count(LogLevel level) const { return log().count_since(log_mark_, level); }
  bool log_has(const std::string& text) const { return log().captured_contains(log_mark_, text); }
  void mark_log() { log_mark_ = log().capture_end(); }

  std::unique_ptr<World> world;
  double frame_seconds = 1.0 / 60.0;
  uint64_t log_mark_ = 0;
};

}  // namespace tf::testing
