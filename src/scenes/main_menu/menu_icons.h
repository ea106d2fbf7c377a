#pragma once
// White line-art icons of the menu buttons, drawn in code (64x64, anti-aliased), tinted by the
// widgets that show them: "play", "back", "gear", "exit", "video", "cart", "music", "speaker",
// "plus", "star", "person", "grid". Unknown names give nullptr.
#include <string_view>

#include "engine/render/texture.h"

namespace tf {

TexturePtr menu_icon(std::string_view name);

}  // namespace tf
