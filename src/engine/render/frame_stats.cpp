/*
 * Files each frame's duration twice: in a ring of recent times that feeds the mean, percentiles
 * and longest, and in a small table of the slowest frames. Only reset empties the table, so it can
 * still hold a frame the ring has overwritten. The text methods turn seconds into milliseconds.
 */
#include "engine/render/frame_stats.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace tf {

void FrameStats::add_frame_time(double seconds) {
  // Taken and cleared before the check, so a rejected duration cannot leave its parts to the next
  // frame.
  Parts made = parts;
  parts = {};
  if (!std::isfinite(seconds) || seconds < 0) return;
  ++counted_;
  auto fastest = std::min_element(slow_.begin(), slow_.end(), [](const Slow& a, const Slow& b) { return a.seconds < b.seconds; });
  // Empty slots hold 0 seconds, so they fill first; a tie with the fastest kept frame changes
  // nothing.
  if (seconds > fastest->seconds) *fastest = {counted_, static_cast<float>(seconds), made};
  // The whole window is taken at the first frame, so later frames never allocate.
  if (times_.capacity() < kWindow) times_.reserve(kWindow);
  if (times_.size() < kWindow) {
    times_.push_back(static_cast<float>(seconds));
  } else {
    times_[next_] = static_cast<float>(seconds);
    next_ = (next_ + 1) % kWindow;
  }
}

// The draw counters stay, as they describe the last frame rather than the window.
void FrameStats::reset() {
  times_.clear();
  next_ = 0;
  counted_ = 0;
  slow_ = {};
  parts = {};
}

std::vector<FrameStats::Slow> FrameStats::slowest() const {
  std::vector<Slow> out;
  for (const Slow& s : slow_)
    if (s.seconds > 0) out.push_back(s);
  std::sort(out.begin(), out.end(), [](const Slow& a, const Slow& b) { return a.seconds > b.seconds; });
  return out;
}

std::vector<std::string> FrameStats::slowest_summary() const {
  std::vector<std::string> out;
  char buf[256];
  for (const Slow& s : slowest()) {
    const Parts& p = s.parts;
    float rest = s.seconds - p.shadow - p.scene - p.gui - p.swap;
    std::snprintf(buf, sizeof buf, "frame %llu: %.2f ms (shadow %.2f, scene %.2f, gui %.2f, swap %.2f, game %.2f; uploads %.0f KB, "
                  "targets made %d)",
                  static_cast<unsigned long long>(s.frame), s.seconds * 1000, p.shadow * 1000, p.scene * 1000,
                  p.gui * 1000, p.swap * 1000, rest * 1000, p.uploaded_kb, p.targets_made);
    out.emplace_back(buf);
  }
  return out;
}

double FrameStats::percentile(double p) const {
  if (times_.empty()) return 0;
  // A copy, because nth_element reorders it and next_ relies on the ring's order.
  std::vector<float> sorted = times_;
  // Nearest rank, no blending: five frames at p = 50 give 0.5 * 4 = 2, the third shortest.
  double rank = std::clamp(p, 0.0, 100.0) / 100.0 * static_cast<double>(sorted.size() - 1);
  auto nth = sorted.begin() + static_cast<std::ptrdiff_t>(std::lround(rank));
  std::nth_element(sorted.begin(), nth, sorted.end());
  return *nth;
}

double FrameStats::mean() const {
  if (times_.empty()) return 0;
  double sum = 0;
  for (float t : times_) sum += t;
  return sum / static_cast<double>(times_.size());
}

double FrameStats::longest() const { return times_.empty() ? 0 : *std::max_element(times_.begin(), times_.end()); }

std::string FrameStats::summary() const {
  char buf[384];
  double m = mean();
  // The rate is the inverse of the mean time: frames of 10 and 30 ms give 50 fps.
  std::snprintf(buf, sizeof buf,
                "fps %.1f frame p50 %.2f ms p99 %.2f ms longest %.2f ms over %zu frames draw calls %d triangles %lld "
                "shadow draw calls %d shadow triangles %lld particles %d",
                m > 0 ? 1.0 / m : 0.0, percentile(50) * 1000, percentile(99) * 1000, longest() * 1000, frames(),
                draw_calls, static_cast<long long>(triangles), shadow_draw_calls,
                static_cast<long long>(shadow_triangles), particles);
  return buf;
}

}  // namespace tf
