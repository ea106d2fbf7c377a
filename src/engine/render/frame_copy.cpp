/*
 * Decides whether a frame gets copied and keeps the texture at the requested size.
 */
#include "engine/render/frame_copy.h"

namespace tf {

bool FrameCopy::begin(uint64_t frame, int width, int height) {
  if (!when || !when()) return false;
  // An empty size leaves the texture, the count and the last frame number untouched.
  if (width <= 0 || height <= 0) return false;
  if (!texture_ || texture_->width() != width || texture_->height() != height)
    texture_ = Texture::render_target(width, height, "frame copy", false);  // blitted into, never drawn
  ++copies_;
  last_frame_ = static_cast<int64_t>(frame);
  return true;
}

void FrameCopy::reset() {
  when = nullptr;
  texture_.reset();
  copies_ = 0;
  last_frame_ = -1;
}

}  // namespace tf
