// Weak stand-in until the window module's texture uploads are in the tree; the real definition
// replaces it. TODO(merge): delete once backends/sdl_gl/gl_textures.cpp exists.
#include "engine/backends/sdl_gl/gl_textures.h"

namespace tf {

[[gnu::weak]] uint32_t gl_texture_id(const Texture&) { return 0; }

}  // namespace tf
