/*
 * Draws a square icon of any size and writes it as a PNG. Colours are first painted as floats on
 * an opaque canvas: a background with a band across it, then the letters twice, a dark shifted
 * copy as a shadow and the gold one over it. The last pass turns the floats into bytes and works
 * out the alpha that rounds the corners.
 */
#include "app/desktop_icon.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/image_io.h"
#include "engine/ui/text_texture.h"

namespace tf {

namespace {

// The loader's colours: its background, its band and the logo's gold.
constexpr Color kBack{0.05f, 0.07f, 0.05f, 1};
constexpr Color kBand{0.09f, 0.12f, 0.08f, 1};
constexpr Color kGold{0.93f, 0.78f, 0.30f, 1};

struct Canvas {
  int size;
  std::vector<float> rgb;  // linear 0..1, three a pixel
  // Moves each channel the fraction a of the way to c: from 0.2 towards 1 with a = 0.5 gives 0.6.
  void blend(int x, int y, Color c, float a) {
    if (x < 0 || y < 0 || x >= size || y >= size || a <= 0) return;
    float* p = &rgb[(static_cast<size_t>(y) * size + x) * 3];
    p[0] += (c.r - p[0]) * a;
    p[1] += (c.g - p[1]) * a;
    p[2] += (c.b - p[2]) * a;
  }
};

// The letters' coverage, scaled to fit `box` pixels wide and centred at (cx, cy).
void stamp(Canvas& canvas, const Texture& text, float box, float cx, float cy, Color color, float alpha) {
  float scale = box / static_cast<float>(text.width());
  float w = text.width() * scale, h = text.height() * scale;
  const std::vector<uint8_t>& px = text.pixels();
  for (int y = 0; y < canvas.size; ++y)
    for (int x = 0; x < canvas.size; ++x) {
      // Works back from each canvas pixel's centre to a texel, so scaling leaves no holes. The
      // range test must come before the casts below, as a negative float has no valid size_t
      // value.
      float u = (x + 0.5f - (cx - w * 0.5f)) / scale, v = (y + 0.5f - (cy - h * 0.5f)) / scale;
      if (u < 0 || v < 0 || u >= text.width() || v >= text.height()) continue;
      size_t at = (static_cast<size_t>(v) * text.width() + static_cast<size_t>(u)) * 4 + 3;
      canvas.blend(x, y, color, alpha * px[at] / 255.f);
    }
}

}  // namespace

bool write_desktop_icon(const std::string& path, int size, std::string& error) {
  TexturePtr letters = render_text_texture("TF", static_cast<float>(size) * 2);
  if (!letters || letters->pixels().empty()) {
    error = "the logo's font cannot be read";
    return false;
  }
  Canvas canvas{size, std::vector<float>(static_cast<size_t>(size) * size * 3)};
  // At size 100 the band fills rows 21 to 79.
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) canvas.blend(x, y, std::abs(y - size * 0.5f) < size * 0.3f ? kBand : kBack, 1);
  const float s = static_cast<float>(size);
  stamp(canvas, *letters, s * 0.78f, s * 0.5f + s * 0.02f, s * 0.5f + s * 0.025f, {0, 0, 0, 1}, 0.6f);
  stamp(canvas, *letters, s * 0.78f, s * 0.5f, s * 0.5f, kGold, 1);
  // Rounded corners, as desktop icons have them: outside the corner arcs is clear.
  const float radius = s * 0.16f;
  std::vector<uint8_t> rgba(static_cast<size_t>(size) * size * 4);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      // dx and dy measure how far the pixel's centre lies past the arc's centre, 0 along the
      // straight edges. At size 100 the radius is 16: pixel (0, 0) is 21.9 away and gets alpha 0,
      // while (50, 0) is 15.5 away and gets 1. The added 0.5 spreads the edge over about one
      // pixel.
      float dx = std::max({radius - (x + 0.5f), (x + 0.5f) - (s - radius), 0.f});
      float dy = std::max({radius - (y + 0.5f), (y + 0.5f) - (s - radius), 0.f});
      float inside = std::clamp(radius - std::sqrt(dx * dx + dy * dy) + 0.5f, 0.f, 1.f);
      size_t at = static_cast<size_t>(y) * size + x;
      for (int k = 0; k < 3; ++k) rgba[at * 4 + k] = static_cast<uint8_t>(std::clamp(canvas.rgb[at * 3 + k], 0.f, 1.f) * 255 + 0.5f);
      rgba[at * 4 + 3] = static_cast<uint8_t>(inside * 255 + 0.5f);
    }
  if (!write_png(path, size, size, rgba)) {
    error = "cannot write " + path;
    return false;
  }
  return true;
}

}  // namespace tf
