#pragma once
// The screen game code and widgets lay out against. Headless it is a virtual 1280x720 screen;
// the windowed backend keeps it at the window's drawable size.
#include <functional>
#include <vector>

#include "engine/core/math.h"

namespace tf {

struct Screen {
  static constexpr int kVirtualWidth = 1280;
  static constexpr int kVirtualHeight = 720;
  int width = kVirtualWidth;   // pixels
  int height = kVirtualHeight;
  float dpi_scale = 1;
  bool focused = true;
  // Called with true when the application loses focus or is minimized, false when it returns.
  std::vector<std::function<void(bool paused)>> pause_listeners;

  // Virtual 1280x720 coordinates (origin top-left) to screen pixels, and back.
  Vec2 from_virtual(Vec2 v) const { return {v.x * width / kVirtualWidth, v.y * height / kVirtualHeight}; }
  Vec2 to_virtual(Vec2 p) const { return {p.x * kVirtualWidth / width, p.y * kVirtualHeight / height}; }
  void notify_paused(bool paused) {
    for (auto& f : pause_listeners) f(paused);
  }
};

}  // namespace tf
