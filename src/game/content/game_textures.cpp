#include "game/content/game_textures.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "engine/render/texture_paint.h"

namespace tf {

using namespace texgen;

namespace {

TexturePtr noisy_ground(const std::string& name, Rgb base, Rgb dark, int seed, float fleck) {
  return cached(name, [=] {
    return paint(128, name, [&](int x, int y, float c[4]) {
      float n = fractal(x, y, 128, seed, 4);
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
      float u = (x + 0.5f) / 32.f - 1, v = (y + 0.5f) / 32.f - 1;
      float r = std::sqrt(u * u + v * v);
      bool on = r >= inner && r <= outer;
      if (ticks) on = on || ((std::abs(u) < 0.05f || std::abs(v) < 0.05f) && r > 0.2f && r < 0.95f);
      if (corners) {
        float au = std::abs(u), av = std::abs(v);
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
      int band = std::clamp(static_cast<int>(n * 4.2f - 0.6f), 0, 3);
      c[0] = shades[band].r, c[1] = shades[band].g, c[2] = shades[band].b;
    });
  });
}

TexturePtr crosshair_texture() { return ring_mark("crosshair", 0.55f, 0.62f, true, false); }
TexturePtr lock_on_texture() { return ring_mark("lock_on", 0, 0, false, true); }

TexturePtr avatar_texture(int index) {
  index = ((index % kAvatarCount) + kAvatarCount) % kAvatarCount;
  std::string name = "avatar" + std::to_string(index);
  return cached(name, [index, name] {
    Rgb bg = hsv(index / 10.f, 0.45f, 0.85f);
    Rgb skin = hsv(0.07f, 0.25f + 0.05f * (index % 4), 0.95f - 0.08f * (index % 5));
    Rgb helmet = hsv(0.25f + 0.07f * index, 0.5f, 0.4f);
    return paint(64, name, [&](int x, int y, float c[4]) {
      // y runs top to bottom in the image; draw a head, a helmet and shoulders.
      float u = (x + 0.5f) / 32.f - 1, v = 1 - (y + 0.5f) / 32.f;
      Rgb col = bg;
      float head = u * u / 0.18f + (v - 0.1f) * (v - 0.1f) / 0.25f;
      if (v < -0.45f && std::abs(u) < 0.85f - (v + 1) * 0.3f) col = helmet;
      if (head < 1) col = skin;
      if (head < 1.15f && v > 0.25f + 0.05f * (index % 3)) col = helmet;
      bool eye = std::abs(std::abs(u) - 0.16f) < 0.05f && std::abs(v - 0.12f) < 0.05f;
      if (eye) col = {0.1f, 0.1f, 0.12f};
      c[0] = col.r, c[1] = col.g, c[2] = col.b;
    });
  });
}

TexturePtr flag_texture(int index) {
  index = ((index % kFlagCount) + kFlagCount) % kFlagCount;
  std::string name = "flag" + std::to_string(index);
  return cached(name, [index, name] {
    Rgb a = hsv(index * 0.137f, 0.8f, 0.85f), b = {0.95f, 0.95f, 0.95f}, d = hsv(index * 0.137f + 0.5f, 0.7f, 0.5f);
    return paint(64, name, [&](int x, int y, float c[4]) {
      float u = (x + 0.5f) / 64.f, v = (y + 0.5f) / 64.f;
      Rgb col;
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

TexturePtr icon_texture(const std::string& name) {
  return cached("icon:" + name, [name] {
    return paint(32, "icon:" + name, [&](int x, int y, float c[4]) {
      float u = (x + 0.5f) / 16.f - 1, v = 1 - (y + 0.5f) / 16.f;
      float r = std::sqrt(u * u + v * v), a = std::atan2(v, u);
      bool on = true;
      if (name == "coin") on = r < 0.9f, c[0] = 1, c[1] = r < 0.7f ? 0.85f : 0.65f, c[2] = 0.2f;
      else if (name == "star") on = r < 0.45f + 0.45f * std::pow(std::abs(std::cos(2.5f * a)), 3.f), c[0] = 1, c[1] = 0.85f, c[2] = 0.2f;
      else if (name == "heart") {
        float hx = std::abs(u) * 1.1f, hy = v + 0.25f;
        on = std::pow(hx * hx + hy * hy - 0.45f, 3.f) - hx * hx * hy * hy * hy < 0, c[0] = 0.9f, c[1] = 0.15f, c[2] = 0.2f;
      } else if (name == "shell") on = std::abs(u) < 0.3f && v < 0.8f - std::max(0.f, std::abs(u) - 0.1f) * 2 && v > -0.8f, c[0] = 0.85f, c[1] = 0.7f, c[2] = 0.3f;
      else if (name == "lock") on = (std::abs(u) < 0.6f && v < 0.1f && v > -0.8f) || (r > 0.3f && r < 0.48f && v > 0.1f && v < 0.6f), c[0] = c[1] = c[2] = 0.85f;
      else if (name == "pause") on = std::abs(v) < 0.7f && std::abs(std::abs(u) - 0.35f) < 0.15f;
      c[3] = on ? 1.f : 0.f;
    });
  });
}

TexturePtr game_texture(const std::string& name) {
  if (name == "grass") return grass_texture();
  if (name == "sand") return sand_texture();
  if (name == "asphalt") return asphalt_texture();
  if (name == "camouflage") return camouflage_texture();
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
