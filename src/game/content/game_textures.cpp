#include "game/content/game_textures.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <mutex>
#include <system_error>
#include <vector>

#include "engine/render/render_module.h"
#include "game/content/avatar_faces.h"
#include "engine/render/texture_paint.h"

namespace tf {

using namespace texgen;

namespace {

// Avatars and flags are square, this many texels a side.
constexpr int kPortraitSize = 64;

// fractal() at the texels of a size-wide texture, with each octave's lattice of hashes and each
// column's and row's lattice cell and blend weight worked out once instead of at every texel: the
// same numbers, step for step, for a fraction of the work (ground textures are painted while a
// battle starts).
class FractalTable {
 public:
  // Periods double per octave, so a base of 4 gives lattices 4, 8, 16 and 32 cells a side. Each
  // octave hashes with its own seed, which keeps the layers from repeating one another.
  FractalTable(int size, int seed, int base_period) {
    for (int o = 0, period = base_period; o < kOctaves; ++o, period *= 2) {
      Octave& oc = octaves_[o];
      oc.period = period;
      oc.lattice.resize(static_cast<size_t>(period) * static_cast<size_t>(period));
      for (int j = 0; j < period; ++j)
        for (int i = 0; i < period; ++i) oc.lattice[static_cast<size_t>(j) * period + i] = hash2(i, j, seed + o);
      oc.cells.resize(static_cast<size_t>(size));
      for (int c = 0; c < size; ++c) {
        // As value_noise() places texel c of the octave.
        float u = static_cast<float>(c) * period / size;
        // For size 128 and period 4, texel 40 has u = 1.25, so it lies between lattice columns 1
        // and 2 with f = 0.25 and a smoothed weight of about 0.156. Texel 127 lies between column
        // 3 and column 4, which wraps to 0; this makes opposite edges of the texture join.
        int c0 = static_cast<int>(std::floor(u));
        float f = u - c0;
        oc.cells[static_cast<size_t>(c)] = {wrap(c0, period), wrap(c0 + 1, period), f * f * (3 - 2 * f)};
      }
    }
  }
  // fractal(x, y, size, seed, base_period) for 0 <= x, y < size.
  float at(int x, int y) const {
    // The amplitudes are 0.5, 0.25, 0.125 and 0.0625. Dividing by their sum, 0.9375, makes the
    // result a weighted mean that stays within the range of the lattice values.
    float sum = 0, amp = 0.5f, total = 0;
    for (const Octave& oc : octaves_) {
      sum += amp * oc.noise(oc.cells[static_cast<size_t>(x)], oc.cells[static_cast<size_t>(y)]);
      total += amp;
      amp *= 0.5f;
    }
    return sum / total;
  }
 private:
  static constexpr int kOctaves = 4;
  // The second modulo brings negative values into 0..period-1 too; a single % would leave -1 as -1
  // and index outside the lattice.
  static int wrap(int i, int period) { return ((i % period) + period) % period; }
  struct Cell {
    int i0, i1;  // lattice columns (or rows) on either side
    float s;     // smoothed blend weight between them
  };
  struct Octave {
    int period = 0;
    std::vector<float> lattice;
    std::vector<Cell> cells;
    // value_noise() with its corners and weights looked up.
    float noise(const Cell& cx, const Cell& cy) const {
      // Rows are stored one after another, so this indexing must match the constructor's fill
      // order.
      auto at = [&](int i, int j) { return lattice[static_cast<size_t>(j) * period + i]; };
      // Blends along x on the two neighbouring lattice rows, then between those results along y.
      // One cell table serves both axes because the texture is square.
      float a = at(cx.i0, cy.i0) + (at(cx.i1, cy.i0) - at(cx.i0, cy.i0)) * cx.s;
      float b = at(cx.i0, cy.i1) + (at(cx.i1, cy.i1) - at(cx.i0, cy.i1)) * cx.s;
      return a + (b - a) * cy.s;
    }
  };
  Octave octaves_[kOctaves];
};

// The noise slides each texel between `dark` and `base`, and `fleck` is the hash threshold below
// which a texel is darkened by a fifth: raising it gives more flecks.
TexturePtr noisy_ground(const std::string& name, Rgb base, Rgb dark, int seed, float fleck) {
  return cached(name, [=] {
    // Built inside the lambda so that the table's cost belongs to painting, not to a lookup.
    FractalTable noise(128, seed, 4);
    return paint(128, name, [&](int x, int y, float c[4]) {
      float n = noise.at(x, y);
      // The offset 9 keeps the flecks clear of the seeds used by the four octaves, seed to seed +
      // 3.
      float s = hash2(x, y, seed + 9) < fleck ? 0.8f : 1.f;
      c[0] = (dark.r + (base.r - dark.r) * n) * s;
      c[1] = (dark.g + (base.g - dark.g) * n) * s;
      c[2] = (dark.b + (base.b - dark.b) * n) * s;
    });
  });
}

// Ring and ticks on transparency, drawn in white so materials tint them.
TexturePtr ring_mark(const std::string& name, float inner, float outer, bool ticks, bool corners) {
  return cached(name, [=] {
    return paint(64, name, [&](int x, int y, float c[4]) {
      // Sampling at texel centres keeps the mark symmetric: texels 31 and 32 give -0.016 and
      // 0.016. The ticks below, under 0.05 from an axis, are therefore four texels wide.
      float u = (x + 0.5f) / 32.f - 1, v = (y + 0.5f) / 32.f - 1;
      float r = std::sqrt(u * u + v * v);
      bool on = r >= inner && r <= outer;
      if (ticks) on = on || ((std::abs(u) < 0.05f || std::abs(v) < 0.05f) && r > 0.2f && r < 0.95f);
      if (corners) {
        float au = std::abs(u), av = std::abs(v);
        // Assigns instead of adding to `on`, so corner brackets replace the ring and ticks. This
        // is why lock_on_texture() can pass zero radii.
        on = (au > 0.8f && au < 0.92f && av > 0.5f && av < 0.92f) || (av > 0.8f && av < 0.92f && au > 0.5f && au < 0.92f);
      }
      c[3] = on ? 1.f : 0.f;
    });
  });
}

}  // namespace

TexturePtr grass_texture() { return noisy_ground("grass", {0.36f, 0.58f, 0.22f}, {0.18f, 0.36f, 0.12f}, 11, 0.08f); }
TexturePtr sand_texture() { return noisy_ground("sand", {0.89f, 0.80f, 0.58f}, {0.72f, 0.62f, 0.42f}, 23, 0.04f); }
TexturePtr asphalt_texture() { return noisy_ground("asphalt", {0.36f, 0.36f, 0.38f}, {0.20f, 0.20f, 0.22f}, 37, 0.15f); }

TexturePtr camouflage_texture() {
  return cached("camouflage", [] {
    const Rgb shades[4] = {{0.33f, 0.38f, 0.22f}, {0.45f, 0.42f, 0.28f}, {0.22f, 0.25f, 0.16f}, {0.55f, 0.52f, 0.38f}};
    return paint(128, "camouflage", [&](int x, int y, float c[4]) {
      float n = fractal(x, y, 128, 51, 3);
      // The scaling widens the middle bands' share of the noise: n = 0.5 gives 1.5 and so band 1,
      // while band 3 needs n of about 0.86. The clamp keeps the index inside `shades`.
      int band = std::clamp(static_cast<int>(n * 4.2f - 0.6f), 0, 3);
      c[0] = shades[band].r, c[1] = shades[band].g, c[2] = shades[band].b;
    });
  });
}

namespace {

struct CamoScheme {
  // What a shade means depends on the style: blotches and blocks run through them in noise order,
  // stripes and plain use shade 0 as the ground colour, and plain never picks shade 1.
  Rgb shades[4];
  int style;  // 0 blotches, 1 stripes, 2 splinter, 3 plain with wear, 4 blocky
};

// Ten garage schemes, then the enemy's three (greys and a rust brown, so they read as the enemy).
const CamoScheme kCamo[kCamouflageCount] = {
    {{{0.34f, 0.40f, 0.22f}, {0.46f, 0.43f, 0.28f}, {0.20f, 0.23f, 0.14f}, {0.54f, 0.50f, 0.36f}}, 0},
    {{{0.58f, 0.50f, 0.34f}, {0.40f, 0.38f, 0.24f}, {0.30f, 0.24f, 0.16f}, {0.62f, 0.56f, 0.40f}}, 1},
    {{{0.26f, 0.34f, 0.20f}, {0.18f, 0.24f, 0.14f}, {0.34f, 0.30f, 0.20f}, {0.12f, 0.14f, 0.10f}}, 2},
    {{{0.40f, 0.42f, 0.40f}, {0.40f, 0.42f, 0.40f}, {0.36f, 0.38f, 0.36f}, {0.44f, 0.46f, 0.44f}}, 3},
    {{{0.70f, 0.60f, 0.42f}, {0.56f, 0.46f, 0.30f}, {0.66f, 0.56f, 0.38f}, {0.45f, 0.38f, 0.26f}}, 0},
    {{{0.30f, 0.33f, 0.38f}, {0.22f, 0.25f, 0.30f}, {0.40f, 0.42f, 0.46f}, {0.16f, 0.18f, 0.22f}}, 4},
    {{{0.52f, 0.36f, 0.24f}, {0.36f, 0.30f, 0.20f}, {0.62f, 0.52f, 0.36f}, {0.24f, 0.20f, 0.14f}}, 1},
    {{{0.30f, 0.32f, 0.20f}, {0.30f, 0.32f, 0.20f}, {0.26f, 0.28f, 0.18f}, {0.36f, 0.36f, 0.24f}}, 3},
    {{{0.17f, 0.19f, 0.23f}, {0.24f, 0.26f, 0.30f}, {0.11f, 0.12f, 0.15f}, {0.30f, 0.31f, 0.34f}}, 2},
    {{{0.46f, 0.40f, 0.28f}, {0.30f, 0.34f, 0.22f}, {0.22f, 0.20f, 0.14f}, {0.56f, 0.50f, 0.36f}}, 0},
    {{{0.42f, 0.42f, 0.42f}, {0.30f, 0.30f, 0.31f}, {0.50f, 0.49f, 0.47f}, {0.22f, 0.22f, 0.23f}}, 2},
    {{{0.26f, 0.26f, 0.28f}, {0.18f, 0.18f, 0.20f}, {0.34f, 0.32f, 0.30f}, {0.14f, 0.14f, 0.15f}}, 4},
    {{{0.46f, 0.28f, 0.20f}, {0.34f, 0.22f, 0.16f}, {0.52f, 0.40f, 0.28f}, {0.24f, 0.16f, 0.12f}}, 0},
};

// Listed in the order of the Swatch enum, whose value is used as the cell number. A colour added
// or moved here needs the same change there.
const Rgb kSwatches[kSwatchCount] = {
    {0.55f, 0.56f, 0.56f}, {0.20f, 0.21f, 0.21f}, {0.09f, 0.09f, 0.09f}, {0.47f, 0.44f, 0.30f},
    {0.45f, 0.31f, 0.18f}, {0.86f, 0.66f, 0.52f}, {0.30f, 0.34f, 0.20f}, {0.55f, 0.49f, 0.33f},
    {0.20f, 0.38f, 0.80f}, {0.78f, 0.12f, 0.10f}, {0.92f, 0.92f, 0.88f}, {0.05f, 0.05f, 0.06f},
    {0.22f, 0.30f, 0.36f}, {0.80f, 0.62f, 0.25f}, {0.62f, 0.61f, 0.58f}, {0.46f, 0.26f, 0.14f},
    {0.22f, 0.45f, 0.16f}, {0.12f, 0.30f, 0.10f}, {0.32f, 0.22f, 0.14f}, {0.82f, 0.70f, 0.48f},
    {0.58f, 0.24f, 0.16f}, {0.30f, 0.31f, 0.34f}, {1.00f, 0.95f, 0.75f}, {1.00f, 0.45f, 0.10f},
};

}  // namespace

TexturePtr camouflage_texture(int index) {
  // Wraps in both directions, so -1 becomes 12 and 13 becomes 0. It comes before the name is built
  // so that equivalent indices share one texture.
  index = ((index % kCamouflageCount) + kCamouflageCount) % kCamouflageCount;
  std::string name = "camouflage" + std::to_string(index);
  return cached(name, [index, name] {
    const CamoScheme& k = kCamo[index];
    return paint(128, name, [&](int x, int y, float c[4]) {
      float n = fractal(x, y, 128, 51 + index * 7, 3);
      // A second, broader noise, used by the stripe style alone to break up the ground between
      // stripes.
      float m = fractal(x, y, 128, 97 + index * 3, 2);
      int band = 0;
      switch (k.style) {
        case 0: band = std::clamp(static_cast<int>(n * 4.2f - 0.6f), 0, 3); break;
        case 1: {  // wavy diagonal stripes
          // The sine runs along x + y, repeating about every 39 steps, and the noise shifts its
          // phase to bend the stripes.
          float w = std::sin((x + y) * 0.16f + n * 6.f);
          band = w > 0.55f ? 2 : (w < -0.6f ? 3 : (m > 0.55f ? 1 : 0));
          break;
        }
        case 2: {  // hard-edged splinters: noise quantised on a slanted lattice
          // Adding 128 keeps the numerator positive, since x / 3 reaches 42. Integer division
          // rounds towards zero, so without it the cells around zero would merge into one of
          // nearly double width.
          int cx = (x + y / 2) / 22, cy = (y - x / 3 + 128) / 18;
          // Noise of 0.5 or more borrows the next cell's hash, which breaks up the lattice edges.
          // The mask keeps the band in 0..3 even for a product of 4.
          band = static_cast<int>(hash2(cx + static_cast<int>(n * 2), cy, index) * 4) & 3;
          break;
        }
        // Mostly shade 0, with wear only where the noise is near its extremes.
        case 3: band = n > 0.72f ? 3 : (n < 0.3f ? 2 : 0); break;
        default: {  // blocky pixels
          int cx = x / 8, cy = y / 8;
          // The hash is constant over an 8 x 8 block while n varies inside it, so blocks dominate
          // but their edges and insides are partly broken. A mix of 0.5 gives 1.5 and thus band 1.
          float h = hash2(cx, cy, index * 13) * 0.5f + n * 0.5f;
          band = std::clamp(static_cast<int>(h * 4.4f - 0.7f), 0, 3);
          break;
        }
      }
      // Weathering: fine grain and dust towards the texture's bottom rows.
      float grain = 0.92f + 0.16f * hash2(x, y, 5);
      Rgb col = k.shades[band];
      c[0] = col.r * grain, c[1] = col.g * grain, c[2] = col.b * grain;
    });
  });
}

TexturePtr charred_texture() {
  return cached("charred", [] {
    FractalTable soot(128, 131, 4), blister(128, 137, 16);
    return paint(128, "charred", [&](int x, int y, float c[4]) {
      float n = soot.at(x, y), b = blister.at(x, y);
      // Soot from near black to the grey-brown of scorched paint, blistered in fine cells.
      float v = 0.05f + 0.16f * n * n + (b > 0.62f ? 0.05f : 0.f);
      Rgb col{v * 1.05f, v * 0.95f, v * 0.88f};
      // Where the paint burnt away the steel rusted.
      if (n > 0.7f) {
        float r = std::min(1.f, (n - 0.7f) * 6);
        col = {col.r + r * 0.16f, col.g + r * 0.07f, col.b + r * 0.025f};
      }
      // Streaks run down from the edges the fire licked.
      if (hash2(x / 3, 0, 139) > 0.8f) col = {col.r * 0.7f, col.g * 0.7f, col.b * 0.7f};
      // A few embers.
      if (hash2(x, y, 141) > 0.996f) col = {0.9f, 0.35f, 0.08f};
      c[0] = col.r, c[1] = col.g, c[2] = col.b;
    });
  });
}

TexturePtr track_texture() {
  return cached("track", [] {
    return paint(64, "track", [](int x, int y, float c[4]) {
      // 8 links across u; each a raised plate with a dark gap and a centre guide.
      int lx = x % 8;
      // Columns 7 and 0 of neighbouring links are both dark, making a gap two texels wide.
      float v = 0.30f;
      if (lx == 0 || lx == 7) v = 0.10f;
      else if (lx == 3 || lx == 4) v = 0.42f;
      // Dims rows 29 to 35, a strip across the middle of the links.
      if (std::abs(y - 32) < 4) v *= 0.6f;
      v *= 0.85f + 0.3f * hash2(x, y, 77);
      c[0] = c[1] = c[2] = v;
      c[2] *= 0.95f;
    });
  });
}

TexturePtr swatch_texture() {
  return cached("swatches", [] {
    // 8 x 8 cells of 8 x 8 texels: cells stay clean down to the third mip level.
    return paint(64, "swatches", [](int x, int y, float c[4]) {
      // Cells are numbered along rows of eight; swatch_uv() relies on this same layout.
      int i = (y / 8) * 8 + x / 8;
      // Unused cells hold a neutral grey, so a stray coordinate never shows a loud colour.
      Rgb col = i < kSwatchCount ? kSwatches[i] : Rgb{0.4f, 0.4f, 0.38f};
      c[0] = col.r, c[1] = col.g, c[2] = col.b;
    });
  });
}

// Aims four texels in from the cell's edges, so filtering has room before it picks up a
// neighbour's colour. TeamRed is 9, which is column 1 of row 1, giving 12 / 64 = 0.1875 on both
// axes.
Vec2 swatch_uv(Swatch s) {
  int i = static_cast<int>(s);
  // Image rows run top to bottom; texture v runs bottom to top in the painted image's order.
  return {((i % 8) * 8 + 4) / 64.f, ((i / 8) * 8 + 4) / 64.f};
}

TexturePtr facade_texture(int style) {
  // Clamped, not wrapped: style 5 becomes 2. This also guards the `walls` lookup.
  style = std::clamp(style, 0, 2);
  std::string name = "facade" + std::to_string(style);
  return cached(name, [style, name] {
    const Rgb walls[3] = {{0.80f, 0.74f, 0.62f}, {0.56f, 0.30f, 0.22f}, {0.62f, 0.62f, 0.60f}};
    return paint(64, name, [&](int x, int y, float c[4]) {
      // Layers are painted from the wall outwards, and later tests overwrite earlier ones. Window
      // parts reset g to 1 so that wall grain and joints do not show through them.
      Rgb col = walls[style];
      float g = 0.9f + 0.15f * fractal(x, y, 64, 31 + style, 2);
      if (style == 1) {  // brick courses
        // Bricks are 8 x 4 texels, and odd courses shift by half a brick: joints fall at x = 0, 8
        // in row 0 and at x = 4, 12 in row 1.
        int row = y / 4, off = (row % 2) * 4;
        if (y % 4 == 0 || (x + off) % 8 == 0) g *= 0.72f;
      }
      if (style == 2 && (y % 32 == 0 || x % 32 == 0)) g *= 0.8f;  // panel joints
      bool frame = x >= 16 && x < 48 && y >= 14 && y < 50;
      // Inset three texels from the frame on each side, which leaves the visible border.
      bool glass = x >= 19 && x < 45 && y >= 17 && y < 47;
      if (frame) col = {0.88f, 0.86f, 0.82f}, g = 1;
      if (glass) {
        // Dark glass with a sky sheen towards the top and a cross bar.
        float t = (y - 17) / 30.f;
        col = {0.16f + 0.22f * (1 - t), 0.20f + 0.26f * (1 - t), 0.26f + 0.3f * (1 - t)};
        if (x == 31 || x == 32 || y == 30) col = {0.8f, 0.78f, 0.74f};
        g = 1;
      }
      if (y >= 50 && y < 53 && x >= 14 && x < 50) col = {0.5f, 0.5f, 0.48f}, g = 1;  // sill
      if (y >= 61) g *= 0.8f;  // the floor line
      c[0] = col.r * g, c[1] = col.g * g, c[2] = col.b * g;
    });
  });
}

TexturePtr ground_detail_texture(const std::string& theme) {
  std::string name = "ground_detail:" + theme;
  return cached(name, [theme, name] {
    // Any theme other than city or desert is painted with the last seed, though it is still cached
    // under its own name.
    int seed = theme == "city" ? 61 : (theme == "desert" ? 67 : 71);
    // The coarse table gives broad patches and the fine one grit. At 128 texels the fine table's
    // last octave, period 256, lands exactly on every second lattice point and is not blended.
    FractalTable coarse(128, seed, 8), fine(128, seed + 1, 32);
    const bool desert = theme == "desert";
    return paint(128, name, [&](int x, int y, float c[4]) {
      float n = coarse.at(x, y) * 0.6f + fine.at(x, y) * 0.4f;
      float speck = hash2(x, y, seed + 2);
      float v = 0.35f + n * 0.5f;
      if (speck > 0.93f) v *= 0.7f;
      if (speck < 0.04f) v *= 1.25f;
      // Squeezes contrast to 60% around mid grey, so 0.85 becomes 0.71, then adds ripples bent by
      // the noise. Coming after the specks, it softens those as well.
      if (desert) v = 0.5f + (v - 0.5f) * 0.6f + 0.08f * std::sin((x * 0.6f + y * 0.25f) + n * 5);
      c[0] = c[1] = c[2] = v;
    });
  });
}

TexturePtr crosshair_texture() { return ring_mark("crosshair", 0.55f, 0.62f, true, false); }
TexturePtr lock_on_texture() { return ring_mark("lock_on", 0, 0, false, true); }

TexturePtr avatar_texture(int index) {
  index = ((index % kAvatarCount) + kAvatarCount) % kAvatarCount;
  std::string name = "avatar" + std::to_string(index);
  return cached(name, [index, name] {
    const AvatarLook& look = avatar_look(index);
    return paint(kPortraitSize, name, [&](int x, int y, float c[4]) {
      // y runs top to bottom in the image; the face's v runs bottom to top.
      Rgb col = avatar_texel(look, (x + 0.5f) / 32.f - 1, 1 - (y + 0.5f) / 32.f);
      c[0] = col.r, c[1] = col.g, c[2] = col.b;
    });
  });
}

TexturePtr flag_texture(int index) {
  index = ((index % kFlagCount) + kFlagCount) % kFlagCount;
  std::string name = "flag" + std::to_string(index);
  return cached(name, [index, name] {
    Rgb a = hsv(index * 0.137f, 0.8f, 0.85f), b = {0.95f, 0.95f, 0.95f}, d = hsv(index * 0.137f + 0.5f, 0.7f, 0.5f);
    return paint(kPortraitSize, name, [&](int x, int y, float c[4]) {
      float u = (x + 0.5f) / 64.f, v = (y + 0.5f) / 64.f;
      Rgb col;
      // Five patterns serve ten flags; indices 5 to 9 repeat them with other hues and an added
      // mark.
      switch (index % 5) {
        case 0: col = u < 1 / 3.f ? a : (u < 2 / 3.f ? b : d); break;     // vertical bands
        case 1: col = v < 1 / 3.f ? a : (v < 2 / 3.f ? b : d); break;     // horizontal bands
        case 2: col = (std::abs(u - 0.4f) < 0.08f || std::abs(v - 0.5f) < 0.08f) ? b : a; break;  // cross
        case 3: col = (u - 0.5f) * (u - 0.5f) + (v - 0.5f) * (v - 0.5f) < 0.06f ? d : b; break;  // disc
        default: col = v < u ? a : d; break;                              // diagonal
      }
      if (index >= 5 && std::abs(u - 0.12f) < 0.06f && std::abs(v - 0.15f) < 0.06f) col = b;  // a canton mark
      c[0] = col.r, c[1] = col.g, c[2] = col.b;
    });
  });
}

namespace {
// A white square standing in for a texture nobody sees, cached apart from the painted ones.
TexturePtr blank(const std::string& name, int size) {
  // Guards the map, since callers may be on different threads. Keeping it apart matters because
  // blanks bear the painted textures' names, and a shared cache could hand a blank to a drawn
  // world.
  static std::mutex mutex;
  static std::map<std::string, TexturePtr> cache;
  std::lock_guard lock(mutex);
  auto& t = cache[name];
  if (!t) t = std::make_shared<Texture>(size, size, std::vector<uint8_t>{}, name);
  return t;
}
}  // namespace

TexturePtr avatar_texture(World& world, int index) {
  if (RenderModule::drawn(world)) return avatar_texture(index);
  // Wrapped as in the painting overload, so both produce the same name for the same index.
  index = ((index % kAvatarCount) + kAvatarCount) % kAvatarCount;
  return blank("avatar" + std::to_string(index), kPortraitSize);
}

TexturePtr flag_texture(World& world, int index) {
  if (RenderModule::drawn(world)) return flag_texture(index);
  index = ((index % kFlagCount) + kFlagCount) % kFlagCount;
  return blank("flag" + std::to_string(index), kPortraitSize);
}

PortraitsAhead::PortraitsAhead(bool wanted) {
  if (!wanted) return;
  try {
    // The returned pointers are dropped because the cache is what keeps the textures. The lambda
    // captures nothing, so the worker never touches this object.
    worker_ = std::thread([] {
      for (int i = 0; i < kAvatarCount; ++i) avatar_texture(i);
      for (int i = 0; i < kFlagCount; ++i) flag_texture(i);
    });
  } catch (const std::system_error&) {
    // No thread to spare: they are painted when first asked for.
  }
}

PortraitsAhead::~PortraitsAhead() {
  // Destroying a std::thread that is still joinable terminates the program. It is not joinable
  // when nothing was wanted or the thread could not start.
  if (worker_.joinable()) worker_.join();
}

TexturePtr icon_texture(const std::string& name) {
  return cached("icon:" + name, [name] {
    return paint(32, "icon:" + name, [&](int x, int y, float c[4]) {
      float u = (x + 0.5f) / 16.f - 1, v = 1 - (y + 0.5f) / 16.f;
      float r = std::sqrt(u * u + v * v), a = std::atan2(v, u);
      // Stays true for a name that matches no branch, which yields the opaque square.
      bool on = true;
      if (name == "coin") on = r < 0.9f, c[0] = 1, c[1] = r < 0.7f ? 0.85f : 0.65f, c[2] = 0.2f;
      else if (name == "star") on = r < 0.45f + 0.45f * std::pow(std::abs(std::cos(2.5f * a)), 3.f), c[0] = 1, c[1] = 0.85f, c[2] = 0.2f;
      else if (name == "heart") {
        // The heart is the inside of an implicit curve, negative within; the shift of v centres it
        // in the icon.
        float hx = std::abs(u) * 1.1f, hy = v + 0.25f;
        on = std::pow(hx * hx + hy * hy - 0.45f, 3.f) - hx * hx * hy * hy * hy < 0, c[0] = 0.9f, c[1] = 0.15f, c[2] = 0.2f;
      } else if (name == "shell") on = std::abs(u) < 0.3f && v < 0.8f - std::max(0.f, std::abs(u) - 0.1f) * 2 && v > -0.8f, c[0] = 0.85f, c[1] = 0.7f, c[2] = 0.3f;
      else if (name == "lock") on = (std::abs(u) < 0.6f && v < 0.1f && v > -0.8f) || (r > 0.3f && r < 0.48f && v > 0.1f && v < 0.6f), c[0] = c[1] = c[2] = 0.85f;
      else if (name == "pause") on = std::abs(v) < 0.7f && std::abs(std::abs(u) - 0.35f) < 0.15f;
      // Colours are also set outside the shape, and alpha alone cuts it out.
      c[3] = on ? 1.f : 0.f;
    });
  });
}

TexturePtr game_texture(const std::string& name) {
  if (name == "grass") return grass_texture();
  if (name == "sand") return sand_texture();
  if (name == "asphalt") return asphalt_texture();
  if (name == "camouflage") return camouflage_texture();
  if (name == "track") return track_texture();
  if (name == "charred") return charred_texture();
  if (name == "swatches") return swatch_texture();
  if (name == "crosshair") return crosshair_texture();
  if (name == "lock_on") return lock_on_texture();
  if (name == "soft_dot") return soft_dot_texture();
  if (name.rfind("avatar", 0) == 0 && name.size() == 7 && std::isdigit(static_cast<unsigned char>(name[6])))
    return avatar_texture(name[6] - '0');
  if (name.rfind("flag", 0) == 0 && name.size() == 5 && std::isdigit(static_cast<unsigned char>(name[4])))
    return flag_texture(name[4] - '0');
  if (name.rfind("icon:", 0) == 0) return icon_texture(name.substr(5));
  return nullptr;
}

}  // namespace tf
