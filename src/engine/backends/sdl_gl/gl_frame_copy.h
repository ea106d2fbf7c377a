#pragma once
// Copies the default framebuffer's picture into a render-target texture. Windowed backend only.
namespace tf {

class Texture;

// Copies the w x h picture now in the default framebuffer into `target` (same size).
void copy_frame_to(const Texture& target, int w, int h);

}  // namespace tf
