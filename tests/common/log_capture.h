#pragma once
// The game's log lines written while a capture lives, for a test to read back. While any capture
// lives the lines stay off stderr, so a test that provokes warnings prints none of them.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/log.h"

namespace tf::testing {

class LogCapture {
 public:
  // Captures from the log's current end; the first live capture turns the stderr echo off.
  LogCapture();
  // The last live capture turns the stderr echo back on.
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  // Forgets the lines so far: captures from the log's current end.
  void restart() { from_ = log().capture_end(); }
  // True when a captured line contains text.
  bool contains(std::string_view text) const { return log().captured_contains(from_, text); }
  // Captured lines at a level.
  size_t count(LogLevel level) const { return log().count_since(from_, level); }
  // The captured lines, oldest first (the log keeps only the newest past its bound).
  std::vector<LogLine> lines() const { return log().captured_since(from_); }

 private:
  uint64_t from_ = 0;
};

}  // namespace tf::testing
