#pragma once
// Surface look of a mesh renderer: colour, optional texture with offset and scale (scrolling
// textures move the offset), emissive colour for lights and flashes.
#include <memory>

#include "engine/core/field_layout.h"
#include "engine/core/math.h"
#include "engine/render/texture.h"

namespace tf {

// How a surface is shaded: plain lit, ground blended from the settings' layers by height and
// slope (the texture adds detail), or moving water tinted by the sky.
enum class Shading { Standard = 0, Ground = 1, Water = 2 };
TF_ENUM_NAMES(Shading, "Standard", "Ground", "Water");

struct Material {
  Color color{1, 1, 1, 1};
  TexturePtr texture;
  Vec2 texture_offset{0};
  Vec2 texture_scale{1};
  Color emissive{0, 0, 0, 1};
  // Unlit materials ignore lights and fog (sky props, markers).
  bool unlit = false;
  Shading shading = Shading::Standard;
  // Transparent materials add their light instead of covering what is behind (glows, flames).
  bool additive = false;
};
TF_RECORD(Material, TF_RECORD_MEMBER(Material, color), TF_RECORD_MEMBER(Material, texture), TF_RECORD_MEMBER(Material, texture_offset),
          TF_RECORD_MEMBER(Material, texture_scale), TF_RECORD_MEMBER(Material, emissive), TF_RECORD_MEMBER(Material, unlit),
          TF_RECORD_MEMBER(Material, shading), TF_RECORD_MEMBER(Material, additive));

using MaterialPtr = std::shared_ptr<Material>;

inline MaterialPtr make_material(Color color, TexturePtr texture = nullptr) {
  auto m = std::make_shared<Material>();
  m->color = color;
  m->texture = std::move(texture);
  return m;
}

}  // namespace tf
