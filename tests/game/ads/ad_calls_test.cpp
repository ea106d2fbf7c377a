// The ad call surface: without an orchestrator every call does nothing and says nothing; with
// one, each reaches it with its argument.
#include <gtest/gtest.h>

#include "common/headless_world.h"
#include "game/ads/ad_calls.h"
#include "game/ads/all_ads_settings.h"

namespace tf::testing {
namespace {

// An orchestrator that notes what it was asked.
class RecordingAds : public AllAdsSettings {
  TF_COMPONENT(RecordingAds)
 public:
  // One entry per call in the order made, with any argument after a space. Comparing the whole
  // list therefore catches a missing, extra, reordered or wrongly passed call.
  std::vector<std::string> calls;
  void initLoadingADs() override { calls.push_back("initLoadingADs"); }
  void initMainMenuADs() override { calls.push_back("initMainMenuADs"); }
  // The position is noted as its enum number, so TopLeft reads "ShowBanner 2".
  void ShowBanner(AdPosition p) override { calls.push_back("ShowBanner " + std::to_string(static_cast<int>(p))); }
  void HideBanner() override { calls.push_back("HideBanner"); }
  void ShowRectBanner(AdPosition p) override {
    calls.push_back("ShowRectBanner " + std::to_string(static_cast<int>(p)));
  }
  void HideRectBanner() override { calls.push_back("HideRectBanner"); }
  void ShowInterstitialAd2() override { calls.push_back("ShowInterstitialAd2"); }
  void showInterstitialThanVantor() override { calls.push_back("showInterstitialThanVantor"); }
  void showVantorThanInterstitial() override { calls.push_back("showVantorThanInterstitial"); }
  void ShowInterstitialSplash() override { calls.push_back("ShowInterstitialSplash"); }
  void ShowRewardedAd() override { calls.push_back("ShowRewardedAd"); }
  void ShowVantorThanPlexadRewardedVideo() override { calls.push_back("ShowVantorThanPlexadRewardedVideo"); }
  void LogEvent(std::string e) override { calls.push_back("LogEvent " + e); }
};
// Nothing here registers handlers by name, so call_handler relies on what is inherited from
// AllAdsSettings to find ShowBanner on this type.
TF_COMPONENT_TYPE(RecordingAds) { t.inherit<AllAdsSettings>(); }

// The order here is the order the expected list below is written in, so a change to one needs the
// same change in the other. The banner and the rectangle get different positions, so a mix-up
// between them would show.
void call_every_operation() {
  ads::initLoadingADs();
  ads::initMainMenuADs();
  ads::ShowBanner(AdPosition::TopLeft);
  ads::HideBanner();
  ads::ShowRectBanner(AdPosition::BottomLeft);
  ads::HideRectBanner();
  ads::ShowInterstitialAd2();
  ads::showInterstitialThanVantor();
  ads::showVantorThanInterstitial();
  ads::ShowInterstitialSplash();
  ads::ShowRewardedAd();
  ads::ShowVantorThanPlexadRewardedVideo();
  ads::LogEvent("level_won");
}

class AdCalls : public HeadlessWorld {};

TEST_F(AdCalls, WithoutAnOrchestratorEveryCallDoesNothingAndLogsNothing) {
  // A battle opened straight, without the loader scene.
  world->create_object("GameManager");
  EXPECT_FALSE(ads::available());
  // Marked after the set-up, so that the check below is about the calls alone.
  mark_log();
  call_every_operation();
  EXPECT_TRUE(log_lines().empty());
  EXPECT_EQ(world->error_count(), 0u);
}

TEST_F(AdCalls, EveryCallReachesTheOrchestratorWithItsArgument) {
  SceneObject* loader = world->create_object("Ads");
  RecordingAds* ads_obj = loader->add_component<RecordingAds>();
  // Instance is already set when add_component returns, with no frame run. The test stops here
  // otherwise, since the calls would have nothing to reach.
  ASSERT_EQ(AllAdsSettings::Instance.get(), ads_obj);
  call_every_operation();
  EXPECT_EQ(ads_obj->calls,
            (std::vector<std::string>{"initLoadingADs", "initMainMenuADs", "ShowBanner 2", "HideBanner",
                                      "ShowRectBanner 4", "HideRectBanner", "ShowInterstitialAd2",
                                      "showInterstitialThanVantor", "showVantorThanInterstitial",
                                      "ShowInterstitialSplash", "ShowRewardedAd",
                                      "ShowVantorThanPlexadRewardedVideo", "LogEvent level_won"}));
}

TEST_F(AdCalls, ButtonsPassPositionsAsNumbersAndOnlySevenExist) {
  RecordingAds* a = world->create_object("Ads")->add_component<RecordingAds>();
  // The number becomes an AdPosition on the way in: 2 is recorded as "ShowBanner 2". The valid
  // numbers run from 0 to 6, so 6 below is the last that fits and 7 the first that doesn't.
  EXPECT_TRUE(a->call_handler("ShowBanner", 2));
  EXPECT_TRUE(a->call_handler("ShowRectBanner", 6));
  EXPECT_FALSE(a->call_handler("ShowBanner", 7));  // does not fit: one error line, no call
  EXPECT_EQ(a->calls, (std::vector<std::string>{"ShowBanner 2", "ShowRectBanner 6"}));
  EXPECT_EQ(log_count(LogLevel::Error), 1u);
}

TEST_F(AdCalls, TheFirstOrchestratorKeepsInstanceAndALaterOneRemovesItself) {
  SceneObject* first = world->create_object("Ads");
  RecordingAds* a = first->add_component<RecordingAds>();
  world->keep_alive(first);
  world->create_object("Ads2")->add_component<RecordingAds>();
  // The later orchestrator's object is gone only after a frame has run, so the lookup by name has
  // to wait for this step.
  step();
  EXPECT_EQ(AllAdsSettings::Instance.get(), a);
  EXPECT_EQ(world->find("Ads2"), nullptr);
  // Once the orchestrator is gone the calls do nothing again.
  world->destroy(first);
  // Destroying also takes effect with a frame; the check for an empty Instance comes after it.
  step();
  EXPECT_FALSE(ads::available());
  call_every_operation();
  EXPECT_EQ(world->error_count(), 0u);
}

TEST_F(AdCalls, InstanceHoldsNothingOnceItsWorldIsGone) {
  world->create_object("Ads")->add_component<RecordingAds>();
  ASSERT_TRUE(ads::available());
  // Frees the world with the orchestrator still in it, with no destroy or step beforehand, so
  // Instance has to empty through the teardown alone. The fixture's world is null from here on,
  // and nothing later in the test may use it.
  world.reset();
  EXPECT_FALSE(ads::available());  // a handle into a freed world would be a use after free
}

}  // namespace
}  // namespace tf::testing
