#pragma once
// The game's textures, drawn in code: ground surfaces, camouflage, aiming marks, avatars, flags
// and icons.
// Each call returns a shared texture made once (same arguments, same texture).
#include <string>

#include "engine/render/texture.h"
#include "engine/render/texture_paint.h"

namespace tf {

constexpr int kAvatarCount = 10;
constexpr int kFlagCount = 10;

TexturePtr grass_texture();
TexturePtr sand_texture();
TexturePtr asphalt_texture();
TexturePtr camouflage_texture();
TexturePtr crosshair_texture();
TexturePtr lock_on_texture();
// Index 0..9 (wrapped).
TexturePtr avatar_texture(int index);
TexturePtr flag_texture(int index);
// "coin", "star", "heart", "shell", "lock", "pause"; a plain square for other names.
TexturePtr icon_texture(const std::string& name);
// Any of the above, or "soft_dot", by name ("grass", "avatar3", "flag7", "icon:coin"); nullptr
// when unknown.
TexturePtr game_texture(const std::string& name);

}  // namespace tf
