#include "engine/render/frame_stats.h"

#include <gtest/gtest.h>

namespace tf::testing {
namespace {

// Frame times are kept as they came: a stall far past the game's own 1/3 s step shows in p99 and
// the longest frame, and a reset starts the window afresh.
TEST(FrameStatsTest, LongFramesShowUncappedAndResetStartsANewWindow) {
  FrameStats s;
  for (int i = 0; i < 98; ++i) s.add_frame_time(0.02);
  s.parts.scene = 0.9f;
  s.add_frame_time(1.5);  // a start-up stall
  s.add_frame_time(0.02);
  s.add_frame_time(-1);  // not a duration: ignored
  EXPECT_EQ(s.frames(), 100u);
  EXPECT_NEAR(s.percentile(50), 0.02, 1e-6);
  EXPECT_NEAR(s.percentile(100), 1.5, 1e-6);
  EXPECT_NEAR(s.longest(), 1.5, 1e-6);
  auto slow = s.slowest();
  ASSERT_FALSE(slow.empty());
  EXPECT_EQ(slow[0].frame, 99u);
  EXPECT_NEAR(slow[0].parts.scene, 0.9f, 1e-6) << "the parts filed are those of the slow frame";
  EXPECT_EQ(s.slowest_summary().size(), slow.size());

  s.reset();
  EXPECT_EQ(s.frames(), 0u);
  EXPECT_EQ(s.percentile(99), 0);
  EXPECT_TRUE(s.slowest().empty());
  s.add_frame_time(0.03);
  EXPECT_NEAR(s.longest(), 0.03, 1e-6) << "the stall before the reset is forgotten";
}

// Past the window the oldest frames give way, so the figures follow the recent frames.
TEST(FrameStatsTest, AFullWindowKeepsTheLatestFrames) {
  FrameStats s;
  for (size_t i = 0; i < FrameStats::kWindow; ++i) s.add_frame_time(0.5);
  for (size_t i = 0; i < FrameStats::kWindow; ++i) s.add_frame_time(0.01);
  EXPECT_EQ(s.frames(), FrameStats::kWindow);
  EXPECT_NEAR(s.percentile(99), 0.01, 1e-6);
}

}  // namespace
}  // namespace tf::testing
