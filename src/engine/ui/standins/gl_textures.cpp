// Stand-in for the window module's texture uploads while it is not in the tree (linked after
// the engine, so the real definition wins as soon as it exists): images then draw as colour.
#include "engine/backends/sdl_gl/gl_textures.h"

namespace tf {

[[gnu::weak]] uint32_t gl_texture_id(const Texture&) { return 0; }

}  // namespace tf
