// The ground textures are painted from tables of the noise lattice instead of hashing every
// corner at every texel: the pixels must stay exactly the ones the plain noise gives.
#include <gtest/gtest.h>

#include <cstdint>

#include "game/content/game_textures.h"

namespace tf {

namespace {

uint64_t pixel_hash(const TexturePtr& t) {
  uint64_t h = 0xcbf29ce484222325ull;
  for (uint8_t b : t->pixels()) h = (h ^ b) * 0x100000001B3ull;
  return h;
}

}  // namespace

TEST(GroundTextures, PixelsAreThoseOfThePlainNoise) {
  // Hashes of the pixels as painted texel by texel from the plain noise functions.
  struct Case {
    const char* name;
    TexturePtr texture;
    uint64_t hash;
  } cases[] = {
      {"jungle detail", ground_detail_texture("jungle"), 0x8ce5eb2e5176d090ull},
      {"city detail", ground_detail_texture("city"), 0x004b0ba309119410ull},
      {"desert detail", ground_detail_texture("desert"), 0x0a01e2a402eff6c2ull},
      {"grass", grass_texture(), 0x0cdc60a6b466cf8cull},
      {"sand", sand_texture(), 0x707d3aa382698f19ull},
      {"asphalt", asphalt_texture(), 0x6b30be741803d782ull},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(c.texture);
    EXPECT_EQ(pixel_hash(c.texture), c.hash) << std::hex << pixel_hash(c.texture);
  }
}

}  // namespace tf
