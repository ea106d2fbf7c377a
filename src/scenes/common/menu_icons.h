#pragma once
// White line-art icons of the menus' buttons (the main menu's and the battle's panels'), drawn
// in code (64x64, anti-aliased), tinted by the widgets that show them: "play", "back", "next",
// "check", "gear", "exit", "video", "cart", "music", "speaker", "plus", "star", "tree", "city",
// "dunes", "person", "grid", "restart", "home", "tank". Unknown names give nullptr.
#include <string_view>

#include "engine/render/texture.h"

namespace tf {

// The icon called `name`, drawn the first time it is asked for.
TexturePtr menu_icon(std::string_view name);

}  // namespace tf
