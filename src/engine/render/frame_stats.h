#pragma once
// Frame figures the `stats` command prints: the real durations of the frames since the last
// `stats reset` (uncapped: the game's own frame step is capped, these are not, so a long frame
// shows), and what the last frame drew, the main passes apart from the shadow pass.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace tf {

class FrameStats {
 public:
  // Frames kept after a reset; past it the oldest give way (about 28 minutes at 60 fps).
  static constexpr size_t kWindow = 100000;
  // Where a frame's time went, in seconds, as the window's renderer saw it: the shadow map's
  // and the cameras' drawing (what the processor spent handing them over), the GUI's drawing and
  // the wait in the buffer swap (where a software renderer does most of its drawing). The rest of
  // a frame is the game's own work.
  struct Parts {
    float shadow = 0, scene = 0, gui = 0, swap = 0;
    // Kilobytes of meshes and textures handed to the GPU, and render targets made, in the frame.
    float uploaded_kb = 0;
    int targets_made = 0;
  };
  // The frame being made: the renderer adds to it, add_frame_time files it and starts the next.
  Parts parts;
  // One of the slowest frames of the window.
  struct Slow {
    uint64_t frame = 0;  // its number since the window began
    float seconds = 0;
    Parts parts;
  };
  static constexpr size_t kSlowest = 8;

  // One frame's real duration in seconds (negative or not finite: ignored), with `parts`.
  void add_frame_time(double seconds);
  // Starts a new window: the frames recorded so far are forgotten.
  void reset();
  // Percentile (0..100) of the recorded frame times in seconds; 0 with no frames.
  double percentile(double p) const;
  double mean() const;
  double longest() const;
  size_t frames() const { return times_.size(); }
  // The slowest frames since the reset, slowest first (at most kSlowest).
  std::vector<Slow> slowest() const;

  // Of the last frame drawn: the cameras' passes (sky, meshes, particles, lines) ...
  int draw_calls = 0;
  int64_t triangles = 0;
  // ... and the sun's shadow map.
  int shadow_draw_calls = 0;
  int64_t shadow_triangles = 0;
  int particles = 0;
  int objects_drawn = 0;

  // One line: fps, p50/p99/longest in ms over the window, draw calls and triangles of each pass,
  // particles.
  std::string summary() const;
  // One line per slow frame: its number, length and parts in ms.
  std::vector<std::string> slowest_summary() const;

 private:
  std::vector<float> times_;
  size_t next_ = 0;  // the slot the next frame overwrites once the window is full
  uint64_t counted_ = 0;  // frames since the reset
  std::array<Slow, kSlowest> slow_{};  // unordered; empty slots have 0 seconds
};

}  // namespace tf
