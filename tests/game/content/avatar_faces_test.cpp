#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <tuple>

#include "game/content/avatar_faces.h"

namespace tf {

namespace {

float luminance(texgen::Rgb c) { return 0.3f * c.r + 0.59f * c.g + 0.11f * c.b; }

// The share of a 32 x 32 sampling of two portraits' faces (the middle, background aside) that differ.
float face_difference(int a, int b) {
  int differ = 0, n = 0;
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      float u = (x + 0.5f) / 16 - 1, v = 1 - (y + 0.5f) / 16;
      if (std::abs(u) > 0.6f || v < -0.5f) continue;
      texgen::Rgb p = avatar_texel(avatar_look(a), u, v), q = avatar_texel(avatar_look(b), u, v);
      differ += std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) > 0.15f;
      ++n;
    }
  return static_cast<float>(differ) / static_cast<float>(n);
}

}  // namespace

// Ten faces, not one recoloured: no two share their headgear, hair and feature together, their
// pictures differ over a good part of the face, and the skin tones run from pale to deep brown.
TEST(AvatarFaces, TenDistinctFaces) {
  std::set<std::tuple<Headgear, Hair, Feature>> kinds;
  float darkest = 1, lightest = 0;
  for (int i = 0; i < kAvatarFaces; ++i) {
    const AvatarLook& l = avatar_look(i);
    EXPECT_TRUE(kinds.insert({l.headgear, l.style, l.feature}).second) << "avatar " << i << " repeats another's look";
    darkest = std::min(darkest, luminance(l.skin));
    lightest = std::max(lightest, luminance(l.skin));
    for (int j = 0; j < i; ++j) EXPECT_GT(face_difference(i, j), 0.12f) << "avatars " << j << " and " << i;
  }
  EXPECT_GT(lightest - darkest, 0.5f) << "the skin tones span too little";
  EXPECT_EQ(&avatar_look(10), &avatar_look(0)) << "an index past the ten wraps round";
  EXPECT_EQ(&avatar_look(-1), &avatar_look(9));
}

}  // namespace tf
