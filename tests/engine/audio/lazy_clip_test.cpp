// Clips made on first use: the length is known at once, the samples are made once, on the first
// call that needs them, and a maker that breaks its promise is reported.
#include <gtest/gtest.h>

#include "common/headless_world.h"
#include "engine/audio/audio_clip.h"

namespace tf::testing {

namespace {
int g_made = 0;
AudioClipPtr ramp() {
  ++g_made;
  std::vector<int16_t> s(441);
  for (size_t i = 0; i < s.size(); ++i) s[i] = int16_t(i);
  return std::make_shared<AudioClip>("ramp", 22050, std::move(s));
}
AudioClipPtr short_ramp() { return std::make_shared<AudioClip>("ramp", 22050, std::vector<int16_t>(100, 7)); }
}  // namespace

class LazyClip : public HeadlessWorld {};

TEST_F(LazyClip, LengthAtOnceSamplesOnFirstUseOnly) {
  g_made = 0;
  AudioClip clip("ramp", 22050, 441, ramp);
  EXPECT_FLOAT_EQ(clip.length(), 0.02f);
  EXPECT_FALSE(clip.made());
  EXPECT_EQ(g_made, 0);
  ASSERT_EQ(clip.samples().size(), 441u);
  EXPECT_EQ(clip.samples()[440], 440);
  EXPECT_TRUE(clip.made());
  EXPECT_EQ(g_made, 1);
}

TEST_F(LazyClip, AMakerThatMakesAnotherLengthIsReportedAndTheLengthKept) {
  AudioClip clip("ramp", 22050, 441, short_ramp);
  ASSERT_EQ(clip.samples().size(), 441u);
  EXPECT_EQ(clip.samples()[99], 7);
  EXPECT_EQ(clip.samples()[100], 0);
  EXPECT_EQ(log_count(LogLevel::Error), 1u);
  EXPECT_TRUE(log_has("clip 'ramp' was made with 100 samples"));
}

}  // namespace tf::testing
