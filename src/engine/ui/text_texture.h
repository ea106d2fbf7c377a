#pragma once
// Text rasterised once into a texture at the size it is shown, so large titles stay sharp
// instead of being scaled up from the UI's font.
#include <string_view>

#include "engine/render/texture.h"

namespace tf {

// White text with coverage in alpha (tint it with the image colour), `pixel_height` pixels from
// ascender to descender, in the bold UI font. Null when the font cannot be read.
TexturePtr render_text_texture(std::string_view text, float pixel_height);

}  // namespace tf
