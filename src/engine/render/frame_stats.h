#pragma once
// Frame figures the `stats` command prints: frame times over the last frames, and what the last
// frame drew.
#include <cstdint>
#include <string>
#include <vector>

namespace tf {

class FrameStats {
 public:
  static constexpr size_t kWindow = 600;
  void add_frame_time(double seconds);
  // Percentile (0..100) of the recorded frame times in seconds; 0 with no frames.
  double percentile(double p) const;
  double mean() const;
  size_t frames() const { return times_.size(); }

  // Of the last frame drawn.
  int draw_calls = 0;
  int64_t triangles = 0;
  int particles = 0;
  int objects_drawn = 0;

  // One line: fps, p50/p99 in ms, draw calls, triangles, particles.
  std::string summary() const;

 private:
  std::vector<double> times_;
  size_t next_ = 0;
};

}  // namespace tf
