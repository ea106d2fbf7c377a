#pragma once
// GL texture names for engine textures (uploaded or refreshed on demand). Windowed backend only.
#include <cstdint>

namespace tf {

class Texture;

// The GL texture name for t, uploading its pixels when they are new or changed; 0 without GL.
uint32_t gl_texture_id(const Texture& t);
// Bytes of pictures handed to GL and render targets made so far (the frame recorder's figures).
uint64_t gl_texture_bytes_uploaded();
int gl_targets_made();

}  // namespace tf
