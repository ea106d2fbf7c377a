/*
 * Collects frame times in a fixed window and works out percentiles, the mean and a printable line
 * from them.
 */
#include "engine/render/frame_stats.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace tf {

void FrameStats::add_frame_time(double seconds) {
  // A NaN would break the ordering std::sort relies on and spoil the mean.
  if (!std::isfinite(seconds) || seconds < 0) return;
  if (times_.size() < kWindow) {
    times_.push_back(seconds);
  } else {
    // Once the window is full, next_ points at the oldest time, which is overwritten. Storage
    // order then no longer matches time order.
    times_[next_] = seconds;
    next_ = (next_ + 1) % kWindow;
  }
}

double FrameStats::percentile(double p) const {
  if (times_.empty()) return 0;
  std::vector<double> sorted = times_;
  std::sort(sorted.begin(), sorted.end());
  // Nearest rank without interpolation: 600 times at p 99 give 0.99 * 599 = 593.01, so index 593.
  double rank = std::clamp(p, 0.0, 100.0) / 100.0 * static_cast<double>(sorted.size() - 1);
  return sorted[static_cast<size_t>(std::lround(rank))];
}

double FrameStats::mean() const {
  if (times_.empty()) return 0;
  double sum = 0;
  for (double t : times_) sum += t;
  return sum / static_cast<double>(times_.size());
}

std::string FrameStats::summary() const {
  char buf[256];
  double m = mean();
  std::snprintf(buf, sizeof buf, "fps %.1f frame p50 %.2f ms p99 %.2f ms draw calls %d triangles %lld particles %d",
                m > 0 ? 1.0 / m : 0.0, percentile(50) * 1000, percentile(99) * 1000, draw_calls,
                static_cast<long long>(triangles), particles);
  return buf;
}

}  // namespace tf
