#pragma once
// A copy of the last drawn 3D picture (before the widgets) as a texture widgets can show, for
// a backdrop that keeps what the view looked like while the scene behind it changes.
//
// Each frame, before the 3D drawing, the render module asks `when`; while it answers true the
// finished 3D picture of that frame is copied into `texture()`. Once it answers false the
// texture keeps the last copy.
#include <cstdint>
#include <functional>

#include "engine/render/texture.h"

namespace tf {

class FrameCopy {
 public:
  // Asked once a frame; empty: never copy.
  std::function<bool()> when;

  // The texture the copies go to (a render target of the screen's size, made on first use and
  // made again when the screen's size changes). Empty before the first copy.
  const TexturePtr& texture() const { return texture_; }
  // Copies taken so far, and the frame of the last one (-1 before the first).
  uint64_t copies() const { return copies_; }
  int64_t last_frame() const { return last_frame_; }

  // The render module's part: true when this frame is to be copied, with the texture ready at
  // `width` x `height` pixels; counts the copy.
  bool begin(uint64_t frame, int width, int height);
  // Stops copying and lets the texture go.
  void reset();

 private:
  TexturePtr texture_;
  uint64_t copies_ = 0;
  int64_t last_frame_ = -1;
};

}  // namespace tf
