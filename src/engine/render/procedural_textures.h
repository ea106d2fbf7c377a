#pragma once
// Textures drawn in code: ground surfaces, camouflage, aiming marks, avatars, flags and icons.
// Each call returns a shared texture made once (same arguments, same texture).
#include <string>

#include "engine/render/texture.h"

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
// A soft round dot (the default particle).
TexturePtr soft_dot_texture();
// Any of the above by name ("grass", "avatar3", "flag7", "icon:coin"); nullptr when unknown.
TexturePtr procedural_texture(const std::string& name);

}  // namespace tf
