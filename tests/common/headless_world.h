#pragma once
// A headless world that builds a scene in code and steps frames at a fixed rate. Each test
// starts and ends with the game's class-wide state reset and the game's clips in the library.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/log_capture.h"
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
  size_t log_count(LogLevel level) const { return logs_->count(level); }
  // True when a line written since the test started (or since mark_log()) contains text.
  bool log_has(const std::string& text) const { return logs_->contains(text); }
  // The lines written since the test started (or since mark_log()).
  std::vector<LogLine> log_lines() const { return logs_->lines(); }
  // Forgets the lines so far.
  void mark_log() { logs_->restart(); }

  std::unique_ptr<World> world;
  double frame_seconds = 1.0 / 60.0;

 private:
  // From SetUp to TearDown (stderr quiet all that time); the lines from after the world is made.
  std::optional<LogCapture> logs_;
};

}  // namespace tf::testing
