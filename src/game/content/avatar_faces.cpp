/*
 * Computes a portrait's colour one point at a time from a row of constants, with no image buffer.
 * avatar_look picks the row, and avatar_texel passes it with the point through the layer functions
 * from back to front, all working on one colour. A layer tests the point against simple shapes and
 * either changes the colour or leaves it, so the call order decides what covers what. The hair and
 * face layers measure against the same head_at ellipse, which keeps them aligned.
 */
#include "game/content/avatar_faces.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace tf {

using texgen::Rgb;

namespace {

// Shared by the pupils, the glasses' frame and the cap's visor, so a change here shows in all
// three.
constexpr Rgb kInk{0.09f, 0.08f, 0.09f};
constexpr Rgb kWhite{0.95f, 0.94f, 0.9f};

// Ten looks: skin from pale to deep brown, each with its own hair, headgear and feature.
constexpr std::array<AvatarLook, kAvatarFaces> kLooks = {{
    {{0.78f, 0.42f, 0.36f}, {0.96f, 0.82f, 0.70f}, {0.35f, 0.24f, 0.14f}, {0.33f, 0.40f, 0.22f}, {0.30f, 0.36f, 0.20f},
     Headgear::Helmet, Hair::None, Feature::None},
    {{0.86f, 0.66f, 0.38f}, {0.72f, 0.50f, 0.34f}, {0.10f, 0.08f, 0.07f}, {0.62f, 0.12f, 0.12f}, {0.28f, 0.33f, 0.22f},
     Headgear::Beret, Hair::Short, Feature::Moustache},
    {{0.55f, 0.70f, 0.42f}, {0.42f, 0.28f, 0.20f}, {0.08f, 0.06f, 0.05f}, {0.58f, 0.52f, 0.36f}, {0.45f, 0.40f, 0.28f},
     Headgear::FieldCap, Hair::Short, Feature::Beard},
    {{0.40f, 0.58f, 0.80f}, {0.98f, 0.86f, 0.76f}, {0.92f, 0.78f, 0.42f}, {0.2f, 0.2f, 0.2f}, {0.22f, 0.30f, 0.42f},
     Headgear::None, Hair::Long, Feature::None},
    {{0.50f, 0.78f, 0.70f}, {0.80f, 0.62f, 0.45f}, {0.30f, 0.20f, 0.12f}, {0.16f, 0.16f, 0.18f}, {0.24f, 0.30f, 0.26f},
     Headgear::Headset, Hair::Short, Feature::Glasses},
    {{0.90f, 0.72f, 0.52f}, {0.30f, 0.20f, 0.14f}, {0.06f, 0.05f, 0.05f}, {0.70f, 0.60f, 0.42f}, {0.62f, 0.54f, 0.38f},
     Headgear::GoggleHelmet, Hair::None, Feature::Stubble},
    {{0.62f, 0.50f, 0.78f}, {0.99f, 0.88f, 0.80f}, {0.74f, 0.30f, 0.12f}, {0.18f, 0.38f, 0.22f}, {0.26f, 0.34f, 0.24f},
     Headgear::Beret, Hair::Bun, Feature::None},
    {{0.58f, 0.60f, 0.62f}, {0.86f, 0.68f, 0.56f}, {0.78f, 0.78f, 0.76f}, {0.2f, 0.2f, 0.2f}, {0.30f, 0.30f, 0.34f},
     Headgear::None, Hair::None, Feature::Beard},
    {{0.86f, 0.52f, 0.64f}, {0.50f, 0.34f, 0.24f}, {0.07f, 0.06f, 0.06f}, {0.36f, 0.42f, 0.26f}, {0.32f, 0.38f, 0.24f},
     Headgear::Bandana, Hair::Curly, Feature::Scar},
    {{0.36f, 0.42f, 0.56f}, {0.93f, 0.76f, 0.64f}, {0.55f, 0.52f, 0.48f}, {0.14f, 0.18f, 0.32f}, {0.16f, 0.20f, 0.34f},
     Headgear::PeakedCap, Hair::Short, Feature::Moustache},
}};

// Clamps only the upper end, so k must not be negative. Highlights rely on the clamp: a red of
// 0.98 times 1.04 would give 1.019 and is held at 1.
Rgb scaled(Rgb c, float k) { return {std::min(c.r * k, 1.f), std::min(c.g * k, 1.f), std::min(c.b * k, 1.f)}; }

// The head: an ellipse over the neck. Inside it is < 1.
float head_at(float u, float v) { return u * u / 0.16f + (v - 0.12f) * (v - 0.12f) / 0.24f; }

// The shoulders, the collar and the neck, over the background.
bool body(const AvatarLook& l, float u, float v, Rgb& col) {
  // The half-width shrinks with height, from 0.92 at v = -1 to about 0.72 at v = -0.42, which
  // gives sloping shoulders.
  if (v < -0.42f && std::abs(u) < 0.92f - (v + 1) * 0.35f) {
    col = scaled(l.uniform, 1 - 0.25f * std::abs(u));
    // The double minus makes the collar narrow downwards: half-width 0.28 at v = -0.42, about 0.15
    // at v = -0.75.
    if (std::abs(u) < 0.28f - (v + 0.42f) * -0.4f && v > -0.75f) col = scaled(l.uniform, 0.7f);  // the collar
    return true;
  }
  // The shoulders have already returned for v below -0.42, so the neck shows only above that. Its
  // range overlaps the chin, which reaches about v = -0.37, so no gap opens between them.
  if (std::abs(u) < 0.2f && v < -0.25f && v > -0.55f) {
    col = scaled(l.skin, 0.82f);
    return true;
  }
  return false;
}

// Hair that shows outside the head (long hair, a bun, curls) goes behind it.
bool hair_behind(const AvatarLook& l, float u, float v, Rgb& col) {
  float h = head_at(u, v);
  bool on = false;
  // The shapes may run into the head, because face repaints everything with h < 1. For long hair
  // only the rim between h = 1 and 1.45 stays visible.
  switch (l.style) {
    case Hair::Long: on = h < 1.45f && v > -0.45f && v < 0.7f; break;
    case Hair::Bun: on = u * u + (v - 0.72f) * (v - 0.72f) < 0.035f; break;
    case Hair::Curly: on = h < 1.3f && v > 0.05f; break;
    default: break;
  }
  // The sine varies the brightness between 0.70 and 1.0 across u, giving vertical strands.
  if (on) col = scaled(l.hair, 0.85f + 0.3f * std::sin(u * 30) * 0.5f);
  return on;
}

// The face: skin shaded to the edge, ears, brows, eyes, nose and mouth.
void face(const AvatarLook& l, float u, float v, Rgb& col) {
  float h = head_at(u, v);
  bool ear = std::abs(std::abs(u) - 0.4f) < 0.06f && std::abs(v - 0.1f) < 0.1f;
  // Leaving the colour untouched here preserves the background, body and back hair. The ears are
  // exempt since they stick out past the ellipse.
  if (h >= 1 && !ear) return;
  // Capping h at 1 gives the ears the same 0.84 shade as the edge of the face.
  col = scaled(l.skin, 1.04f - 0.2f * std::min(h, 1.f));
  // Taking |u| folds the face in half, so one set of tests draws both eyes and brows. eu is 0 at
  // an eye's centre.
  float eu = std::abs(u) - 0.15f, ev = v - 0.14f;
  if (std::abs(eu) < 0.055f && std::abs(ev) < 0.035f) col = kWhite;
  // Must follow the white, which it partly covers. The 0.01 offset puts both pupils at |u| = 0.14,
  // slightly towards the nose.
  if (std::abs(eu + 0.01f) < 0.028f && std::abs(ev) < 0.035f) col = kInk;
  if (std::abs(eu) < 0.07f && std::abs(v - 0.24f) < 0.018f) col = scaled(l.hair, 0.8f);  // brows
  if (std::abs(u) < 0.03f && v < 0.08f && v > -0.02f) col = scaled(l.skin, 0.8f);         // the nose's shade
  if (std::abs(u) < 0.1f && std::abs(v + 0.14f) < 0.018f) col = {0.55f, 0.25f, 0.22f};     // the mouth
}

// A beard, a moustache, stubble, a scar or glasses, over the face.
void feature(const AvatarLook& l, float u, float v, Rgb& col) {
  float h = head_at(u, v);
  switch (l.feature) {
    case Feature::Beard:
      // The excluded box keeps the mouth drawn by face visible, and the 1.05 limit lets the beard
      // reach just past the jaw.
      if (h < 1.05f && v < -0.02f && !(std::abs(u) < 0.09f && std::abs(v + 0.14f) < 0.03f)) col = l.hair;
      break;
    case Feature::Moustache:
      if (std::abs(u) < 0.14f && v > -0.12f && v < -0.05f) col = l.hair;
      break;
    case Feature::Stubble:
      // Slanted stripes cover 0.7 of every 2 units, about a third of the area. Scaling col instead
      // of the skin colour keeps the mouth recognisable underneath.
      if (h < 1 && v < -0.04f && std::fmod(std::abs(u * 40 + v * 23), 2.f) < 0.7f) col = scaled(col, 0.78f);
      break;
    case Feature::Scar:
      if (std::abs(u - 0.2f - (v - 0.05f) * 0.6f) < 0.018f && v > -0.08f && v < 0.22f) col = {0.78f, 0.42f, 0.40f};
      break;
    case Feature::Glasses: {
      // A rectangular distance from the nearer eye's centre: 1 on a box of half-size 0.1 by 0.07.
      // Painting only 0.78 to 1.05 leaves the lens open, so the eye shows through.
      float ring = std::max(std::abs(std::abs(u) - 0.15f) / 0.1f, std::abs(v - 0.14f) / 0.07f);
      if ((ring > 0.78f && ring < 1.05f) || (std::abs(u) < 0.05f && std::abs(v - 0.16f) < 0.015f)) col = kInk;
      break;
    }
    case Feature::None: break;
  }
}

// Short hair on top of the head, under any headgear.
void hair_top(const AvatarLook& l, float u, float v, Rgb& col) {
  float h = head_at(u, v);
  bool top = h < 1.08f && v > 0.3f;
  // The lower limit on h restricts this to a strip along the head's edge, so long or curly hair
  // frames the face without covering it.
  bool sides = h < 1.08f && h > 0.82f && v > 0.02f && (l.style == Hair::Long || l.style == Hair::Curly);
  if (l.style != Hair::None && (top || sides)) col = scaled(l.hair, 1 - 0.15f * (v - 0.3f));
}

}  // namespace

const AvatarLook& avatar_look(int index) {
  // The second modulo wraps negative indexes, as % keeps the sign in C++: -1 gives -1, then 9, and
  // 10 gives 0.
  return kLooks[static_cast<size_t>(((index % kAvatarFaces) + kAvatarFaces) % kAvatarFaces)];
}

namespace {

// The headgear over everything else.
void headgear(const AvatarLook& l, float u, float v, Rgb& col) {
  float h = head_at(u, v);
  // Taller than the head, with its top near v = 0.71 against 0.61, so a helmet or field cap also
  // covers the short hair beneath.
  float dome = u * u / 0.2f + (v - 0.3f) * (v - 0.3f) / 0.17f;
  switch (l.headgear) {
    case Headgear::Helmet:
    case Headgear::GoggleHelmet:
      if (dome < 1 && v > 0.26f) col = scaled(l.gear, 1.1f - 0.4f * (std::abs(u)));
      if (std::abs(v - 0.28f) < 0.035f && std::abs(u) < 0.47f) col = scaled(l.gear, 0.7f);  // the rim
      // Drawn after the shell and rim so that it lies on top. Within the strap, |u| from 0.06 to
      // 0.24 becomes a lens on either side.
      if (l.headgear == Headgear::GoggleHelmet && std::abs(v - 0.4f) < 0.06f && std::abs(u) < 0.36f)
        col = std::abs(std::abs(u) - 0.15f) < 0.09f ? Rgb{0.35f, 0.55f, 0.65f} : Rgb{0.2f, 0.18f, 0.15f};
      break;
    case Headgear::Beret:
      // The centre sits at u = -0.12, so the beret droops to the left while its band stays
      // centred.
      if ((u + 0.12f) * (u + 0.12f) / 0.22f + (v - 0.44f) * (v - 0.44f) / 0.03f < 1) col = l.gear;
      if (std::abs(v - 0.36f) < 0.025f && std::abs(u) < 0.38f) col = scaled(l.gear, 0.6f);
      break;
    case Headgear::FieldCap:
      if (dome < 1 && v > 0.33f) col = l.gear;
      if (std::abs(v - 0.31f) < 0.035f && std::abs(u) < 0.5f) col = scaled(l.gear, 0.65f);  // the brim
      break;
    case Headgear::PeakedCap:
      if (std::abs(u) < 0.46f - (0.6f - v) * 0.1f && v > 0.36f && v < 0.62f) col = l.gear;
      if (std::abs(v - 0.42f) < 0.025f && std::abs(u) < 0.42f) col = {0.85f, 0.70f, 0.25f};  // the band
      if (std::abs(v - 0.33f) < 0.03f && std::abs(u) < 0.38f) col = kInk;                    // the visor
      break;
    case Headgear::Headset:
      if (std::abs(std::sqrt(u * u / 0.2f + (v - 0.12f) * (v - 0.12f) / 0.3f) - 1.02f) < 0.06f && v > 0.1f) col = l.gear;
      if (std::abs(std::abs(u) - 0.43f) < 0.07f && std::abs(v - 0.08f) < 0.12f) col = l.gear;
      if (u < -0.3f && std::abs(v + 0.12f - (u + 0.3f) * 0.6f) < 0.02f && u > -0.45f) col = l.gear;  // the microphone
      break;
    case Headgear::Bandana:
      if (h < 1.1f && std::abs(v - 0.33f) < 0.06f) col = scaled(l.gear, 1 + 0.15f * std::sin(u * 40));
      // Uses u without abs, so the tail hangs on the right only, dropping from v = 0.3 to about
      // 0.09.
      if (u > 0.36f && u < 0.62f && std::abs(v - 0.3f + (u - 0.36f) * 0.8f) < 0.04f) col = l.gear;  // its tail
      break;
    case Headgear::None: break;
  }
  (void)h;
}

}  // namespace

Rgb avatar_texel(const AvatarLook& l, float u, float v) {
  // The background lightens towards the top.
  Rgb col = scaled(l.background, 0.85f + 0.2f * (v + 1) * 0.5f);
  // Keep this order: face must cover the back hair, feature needs the finished face, and headgear
  // must hide the top hair.
  body(l, u, v, col);
  hair_behind(l, u, v, col);
  face(l, u, v, col);
  feature(l, u, v, col);
  hair_top(l, u, v, col);
  headgear(l, u, v, col);
  return col;
}

}  // namespace tf
