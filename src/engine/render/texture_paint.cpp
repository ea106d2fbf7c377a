/*
 * Builds square RGBA8 textures in code. paint asks a painter for each texel's colour as floats and
 * packs them into bytes. Painters can draw on noise built in layers: hash2 gives lattice values,
 * value_noise blends them, and fractal sums four octaves. cached keeps one shared texture per key
 * until the process ends, and soft_dot_texture joins it with paint.
 */
#include "engine/render/texture_paint.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>

namespace tf::texgen {

namespace {

uint8_t to8(float v) { return static_cast<uint8_t>(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f); }

}  // namespace

float hash2(int x, int y, int seed) {
  uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u +
               static_cast<uint32_t>(seed) * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return static_cast<float>((h ^ (h >> 16)) & 0xffff) / 65535.f;
}

float value_noise(float x, float y, int seed, int period) {
  int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
  float fx = x - x0, fy = y - y0;
  // The second modulo lifts negative coordinates into range: with period 4, -1 gives -1, then 3.
  // This wrap makes the noise tile.
  auto at = [&](int i, int j) { return hash2(((i % period) + period) % period, ((j % period) + period) % period, seed); };
  float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
  float a = at(x0, y0) + (at(x0 + 1, y0) - at(x0, y0)) * sx;
  float b = at(x0, y0 + 1) + (at(x0 + 1, y0 + 1) - at(x0, y0 + 1)) * sx;
  return a + (b - a) * sy;
}

// Tiling fractal noise in 0..1 at texel (x, y) of a size-wide texture.
float fractal(int x, int y, int size, int seed, int base_period) {
  float sum = 0, amp = 0.5f, total = 0;
  for (int o = 0, period = base_period; o < 4; ++o, period *= 2) {
    // A full width of x spans exactly `period` lattice cells, so opposite edges meet at every
    // octave.
    sum += amp * value_noise(static_cast<float>(x) * period / size, static_cast<float>(y) * period / size, seed + o, period);
    total += amp;
    amp *= 0.5f;
  }
  // The weights add up to 0.9375, so dividing restores the 0..1 range.
  return sum / total;
}

TexturePtr paint(int size, const std::string& name, const Painter& painter) {
  std::vector<uint8_t> px(static_cast<size_t>(size) * size * 4);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      float c[4] = {1, 1, 1, 1};
      painter(x, y, c);
      uint8_t* p = &px[(static_cast<size_t>(y) * size + x) * 4];
      for (int i = 0; i < 4; ++i) p[i] = to8(c[i]);
    }
  return std::make_shared<Texture>(size, size, std::move(px), name);
}

TexturePtr cached(const std::string& key, const std::function<TexturePtr()>& make) {
  static std::mutex mutex;
  static std::map<std::string, TexturePtr> cache;
  // The lock is held while `make` runs, so `make` must not call cached itself.
  std::lock_guard lock(mutex);
  auto it = cache.find(key);
  if (it != cache.end()) return it->second;
  return cache[key] = make();
}

Rgb hsv(float h, float s, float v) {
  // Hue is in turns: 0.5 becomes 3, and with s and v at 1 case 3 gives 0,1,1 (cyan).
  h = std::fmod(h, 1.f) * 6;
  int i = static_cast<int>(h);
  float f = h - i, p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
  switch (i % 6) {
    case 0: return {v, t, p};
    case 1: return {q, v, p};
    case 2: return {p, v, t};
    case 3: return {p, q, v};
    case 4: return {t, p, v};
    default: return {v, p, q};
  }
}

}  // namespace tf::texgen

namespace tf {

using namespace texgen;

TexturePtr soft_dot_texture() {
  return cached("soft_dot", [] {
    return paint(32, "soft_dot", [](int x, int y, float c[4]) {
      float u = (x + 0.5f) / 16.f - 1, v = (y + 0.5f) / 16.f - 1;
      float r = std::sqrt(u * u + v * v);
      // Corners lie beyond radius 1, so the clamp makes them fully transparent.
      c[3] = std::clamp(1 - r, 0.f, 1.f);
      c[3] *= c[3];
    });
  });
}

}  // namespace tf
