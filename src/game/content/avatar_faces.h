#pragma once
// The ten commander portraits of the profile: each its own face (skin tone, hair, headgear and
// features such as a beard, glasses or goggles), painted in code from a table of looks.
#include "engine/render/texture_paint.h"

namespace tf {

// What one portrait wears and looks like.
enum class Headgear { None, Helmet, Beret, FieldCap, PeakedCap, Headset, Bandana, GoggleHelmet };
enum class Hair { None, Short, Long, Bun, Curly };
enum class Feature { None, Moustache, Beard, Glasses, Scar, Stubble };

struct AvatarLook {
  texgen::Rgb background, skin, hair, gear, uniform;
  Headgear headgear;
  Hair style;
  Feature feature;
};

inline constexpr int kAvatarFaces = 10;
// The look of portrait `index` (0..9).
const AvatarLook& avatar_look(int index);
// The colour of portrait texel (u, v): u runs -1..1 left to right, v -1..1 bottom to top.
texgen::Rgb avatar_texel(const AvatarLook& look, float u, float v);

}  // namespace tf
