// The player's "Sample ads" switch over the simulated networks: off, every load answers "no
// fill", the orchestrator's failure paths run as they stand and nothing shows; and the rewarded
// video pays once, when its countdown is over.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "ads_fixture.h"
#include "engine/platform/ad_services.h"
#include "game/settings/settings.h"

namespace tf::testing {
namespace {

class SampleAds : public AdsWorld {
 protected:
  void set_sample_ads(bool on) {
    settings::set(*world, settings::Setting::SampleAds, on ? 1 : 0);
    settings::apply_engine_settings(*world);
  }
  // As start_in_menu, with the switch applied the way the game applies it, before the loader.
  void start_in_menu_without_sample_ads() {
    ads_sim->config() = config;
    set_sample_ads(false);
    world->load_scene_now(0);
    step_seconds(0.5);
    world->load_scene_now(1);
    step_seconds(1);
  }
  std::vector<VisibleAd> on_screen() {
    std::vector<VisibleAd> out;
    sim().on_screen(out);
    return out;
  }
  // The full-screen ad on screen (the menu shows its banner too).
  std::optional<VisibleAd> full_screen() {
    for (const VisibleAd& v : on_screen())
      if (v.kind == VisibleAd::Kind::FullScreen) return v;
    return std::nullopt;
  }
  // Every call a scene makes to show something.
  void ask_for_every_ad() {
    ads->ShowBanner(AdPosition::TopLeft);
    ads->ShowRectBanner(AdPosition::BottomLeft);
    ads->ShowInterstitialSplash();
    ads->ShowInterstitialAd2();
    ads->showInterstitialThanVantor();
    ads->ShowVantorThanPlexadRewardedVideo();
    ads->ShowRewardedAd();
    step_seconds(0.2);
  }
};

TEST_F(SampleAds, OnByDefault) {
  EXPECT_EQ(settings::get(*world, settings::Setting::SampleAds), 1);
}

TEST_F(SampleAds, OffEveryLoadFailsWithNoFillAndNothingShows) {
  start_in_menu_without_sample_ads();
  for (const char* line : {"BannerAd FailedToReceiveAd event received with message: ",
                           "RectBannerAd FailedToReceiveAd event received with message: ",
                           "InterstitialAdSplash FailedToReceiveAd event received with message: ",
                           "InterstitialAd FailedToReceiveAd event received with message: ",
                           "RewardedAdFailedToLoad event received with message: ", "Init Success",
                           "Load Failed: [NO_FILL:rewardedVideo] no fill", "Load Failed: [NO_FILL:video] no fill"})
    EXPECT_TRUE(log_has(line)) << line;
  EXPECT_FALSE(log_has("Loaded event"));
  EXPECT_FALSE(ads->isBannerAdLoaded);
  EXPECT_FALSE(ads->isRectBannerAdLoaded);
  const int before = cash();
  ask_for_every_ad();
  EXPECT_EQ(showing(), "");
  EXPECT_TRUE(on_screen().empty());
  step_seconds(2);
  EXPECT_EQ(cash(), before);
  // A failed load is not retried: the objects of the run stay as they were made.
  EXPECT_EQ(count_of(AdFormat::Banner), 1);
  EXPECT_EQ(count_of(AdFormat::Interstitial), 2);
}

TEST_F(SampleAds, OffAfterLoadingHidesWhatLoadedUntilItIsBack) {
  start_in_menu();
  ads->ShowBanner(AdPosition::TopLeft);
  step();
  ASSERT_EQ(on_screen().size(), 1u);
  set_sample_ads(false);
  EXPECT_TRUE(on_screen().empty());
  // The loaded interstitial does not count as loaded: the chain falls to the video network,
  // which answers that it has nothing, and the orchestrator says so in its own line.
  ads->showInterstitialThanVantor();
  step_seconds(0.2);
  EXPECT_EQ(showing(), "");
  EXPECT_TRUE(log_has("OnVantorAdsShowFailure: [NO_FILL]"));
  set_sample_ads(true);
  EXPECT_EQ(on_screen().size(), 1u);
  ads->ShowInterstitialAd2();
  step();
  EXPECT_EQ(showing(), "interstitial");
}

TEST_F(SampleAds, AnInterstitialClosesAtOnce) {
  config.close_delay = SimAdsConfig{}.close_delay;
  start_in_menu();
  ads->ShowInterstitialAd2();
  step();
  std::optional<VisibleAd> shown = full_screen();
  ASSERT_TRUE(shown);
  EXPECT_TRUE(shown->closable);
  sim().user_close(shown->id);
  step();
  EXPECT_EQ(showing(), "");
}

// Either network's rewarded video: nothing while it plays, 100 once when it ends, nothing after.
class RewardedCountdown : public SampleAds, public ::testing::WithParamInterface<bool> {};

TEST_P(RewardedCountdown, PaysOnceAfterItsCountdown) {
  const bool video_network = GetParam();
  if (!video_network) config.video_rewarded.standing = {SimOutcome::Failed, "no fill"};
  start_in_menu();
  const int before = cash();
  ads->ShowVantorThanPlexadRewardedVideo();
  step();
  EXPECT_EQ(showing(), video_network ? "video rewardedVideo" : "rewarded");
  std::optional<VisibleAd> shown = full_screen();
  ASSERT_TRUE(shown);
  EXPECT_TRUE(shown->ends_by_itself);
  EXPECT_GT(shown->seconds_left, 0.5 * config.video_seconds);
  step_seconds(0.8 * config.video_seconds);
  EXPECT_EQ(cash(), before);
  EXPECT_NE(showing(), "");
  step_seconds(0.4 * config.video_seconds);
  EXPECT_EQ(showing(), "");
  EXPECT_EQ(cash(), before + 100);
  step_seconds(3 * config.video_seconds);
  EXPECT_EQ(cash(), before + 100);
  size_t grants = 0;
  for (const LogLine& l : log_lines()) grants += l.text == "RewardedAd Reward received";
  EXPECT_EQ(grants, 1u);
}

INSTANTIATE_TEST_SUITE_P(Networks, RewardedCountdown, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "VideoNetwork" : "PrimaryNetwork"; });

}  // namespace
}  // namespace tf::testing
