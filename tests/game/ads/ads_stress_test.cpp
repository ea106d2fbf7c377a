// Load/show cycles with random delays and the worker running alongside the frames: nothing
// crashes, nothing leaks, and the world can go with call-backs in flight (the sanitizer build
// checks memory; tests/tsan/run.sh runs the same cycles under the thread sanitizer).
#include <gtest/gtest.h>

#include "common/headless_world.h"
#include "tsan/ads_stress_body.h"

namespace tf::testing {
namespace {

TEST(AdsStress, LoadShowCyclesWithRandomDelays) {
  log().set_stderr(false);
  stress::StressResult r = stress::run_ads_stress(1500, 7);
  log().set_stderr(true);
  EXPECT_EQ(r.frames, 1500);
  EXPECT_GT(r.shows, 100);
  EXPECT_GE(r.cash, 0);
  EXPECT_EQ(AllAdsSettings::Instance.get(), nullptr);
}

}  // namespace
}  // namespace tf::testing
