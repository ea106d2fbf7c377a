#pragma once
// Machinery for textures drawn in code: repeatable value noise, a painter that fills an RGBA
// pixel buffer texel by texel, a cache of shared textures by key, and HSV colours. Also the
// engine's default particle texture.
#include <cstdint>
#include <functional>
#include <string>

#include "engine/render/texture.h"

namespace tf::texgen {

struct Rgb {
  float r, g, b;
};

// A repeatable hash of a texel and a seed, in 0..1.
float hash2(int x, int y, int seed);
// Smooth value noise at (x, y), tiling every `period` units.
float value_noise(float x, float y, int seed, int period);
// Tiling fractal noise in 0..1 at texel (x, y) of a size-wide texture (four octaves).
float fractal(int x, int y, int size, int seed, int base_period);
Rgb hsv(float h, float s, float v);

// Fills each texel's RGBA (in 0..1, starting white and opaque).
using Painter = std::function<void(int x, int y, float rgba[4])>;
// A size x size texture painted texel by texel.
TexturePtr paint(int size, const std::string& name, const Painter& painter);
// The texture cached under `key`, made by `make` the first time (thread-safe).
TexturePtr cached(const std::string& key, const std::function<TexturePtr()>& make);

}  // namespace tf::texgen

namespace tf {

// A soft round dot (the default particle).
TexturePtr soft_dot_texture();

}  // namespace tf
