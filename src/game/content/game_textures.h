#pragma once
// The game's textures, drawn in code: ground surfaces, camouflage, aiming marks, avatars, flags
// and icons.
// Each call returns a shared texture made once (same arguments, same texture).
#include <string>
#include <thread>

#include "engine/core/math.h"
#include "engine/render/texture.h"
#include "engine/render/texture_paint.h"

namespace tf {

class World;

constexpr int kAvatarCount = 10;
constexpr int kFlagCount = 10;

TexturePtr grass_texture();
TexturePtr sand_texture();
TexturePtr asphalt_texture();
TexturePtr camouflage_texture();
// The camouflage of garage tank `index` (0..9, wrapped); 10..12 are the enemy's three schemes.
constexpr int kCamouflageCount = 13;
TexturePtr camouflage_texture(int index);
// Burnt-out metal: soot over blistered paint, bare patches gone to rust, a few specks still
// glowing; the look of wrecks and of the debris a death throws.
TexturePtr charred_texture();
// Track links in a row along u (scroll u to move them), greys for the tint to colour.
TexturePtr track_texture();
// Colour cells for models that paint their parts from one texture (one draw per model).
enum class Swatch {
  Steel, DarkSteel, Rubber, Canvas, Wood, Skin, Olive, Khaki, TeamBlue, TeamRed, White, Black,
  Glass, Brass, Concrete, Rust, Leaf, LeafDark, Bark, Sand, RoofTile, Slate, Lamp, Ember,
};
constexpr int kSwatchCount = 24;
TexturePtr swatch_texture();
// The texture coordinate at the middle of a swatch's cell.
Vec2 swatch_uv(Swatch s);
// A storey-high bay of a house front with one window, in three styles (0 plaster, 1 brick,
// 2 concrete); doors and shop fronts are separate parts.
TexturePtr facade_texture(int style);
// Ground detail for the height- and slope-blended terrain of a theme ("jungle", "city", "desert").
TexturePtr ground_detail_texture(const std::string& theme);
TexturePtr crosshair_texture();
TexturePtr lock_on_texture();
// Index 0..9 (wrapped).
TexturePtr avatar_texture(int index);
TexturePtr flag_texture(int index);
// The same for `world`: painted when it is drawn in a window; otherwise a blank of the same name
// and size, which costs no painting (nobody sees it) and is never handed to a drawn world.
TexturePtr avatar_texture(World& world, int index);
TexturePtr flag_texture(World& world, int index);
// "coin", "star", "heart", "shell", "lock", "pause"; a plain square for other names.
TexturePtr icon_texture(const std::string& name);
// Paints every avatar and flag on a worker thread while its owner gets on with other work, so
// the battle's HUD later finds them made (the same textures whichever thread paints them). Waits
// for the worker when it goes; without a thread the calls above paint them when first asked.
// Not `wanted` (a run without a window, which shows none of them): it paints nothing.
class PortraitsAhead {
 public:
  explicit PortraitsAhead(bool wanted = true);
  ~PortraitsAhead();
  PortraitsAhead(const PortraitsAhead&) = delete;
  PortraitsAhead& operator=(const PortraitsAhead&) = delete;

 private:
  std::thread worker_;
};
// Any of the above, or "soft_dot", by name ("grass", "charred", "avatar3", "flag7", "icon:coin"); nullptr
// when unknown.
TexturePtr game_texture(const std::string& name);

}  // namespace tf
