// The fourteen visibility handlers: each makes its calls in its row's order, through Instance.
#include <gtest/gtest.h>

#include "ads_fixture.h"
#include "game/ads/ads_show_hide_banner_rect_f.h"
#include "game/ads/extra_codeffff.h"

namespace tf::testing {
namespace {

// Stands in for the orchestrator: the overrides record what was asked for as text instead of
// acting on an ad, with the position as its integer value. Since the list keeps call order, one
// comparison checks the calls, their arguments and their sequence.
class BannerCalls : public AllAdsSettings {
  TF_COMPONENT(BannerCalls)
 public:
  std::vector<std::string> calls;
  void ShowBanner(AdPosition p) override { calls.push_back("banner " + std::to_string(static_cast<int>(p))); }
  void HideBanner() override { calls.push_back("hide banner"); }
  void ShowRectBanner(AdPosition p) override { calls.push_back("rect " + std::to_string(static_cast<int>(p))); }
  void HideRectBanner() override { calls.push_back("hide rect"); }
  void ShowVantorThanPlexadRewardedVideo() override { calls.push_back("rewarded video"); }
};
TF_COMPONENT_TYPE(BannerCalls) { t.inherit<AllAdsSettings>(); }

class Visibility : public HeadlessWorld {
 protected:
};

TEST_F(Visibility, EveryHandlerMakesItsRowsCallsInOrder) {
  // The numbers are AdPosition values. The paired MM and GP handlers make the same calls but for
  // one pair: after hiding the banner, MM shows the rectangle at 2 and GP at 4. Where both are
  // shown, the rectangle comes before the banner.
  const std::vector<std::pair<std::string, std::vector<std::string>>> rows = {
      {"showMMbanenr", {"banner 2"}},
      {"showGPbanenr", {"banner 2"}},
      {"hideMMbanenr", {"hide banner"}},
      {"hideGPbanenr", {"hide banner"}},
      {"showrectangle", {"rect 4"}},
      {"hiderectangle", {"hide rect"}},
      {"showMMbannerhiderectangle", {"banner 2", "hide rect"}},
      {"showGPbannerhiderectangle", {"banner 2", "hide rect"}},
      {"hideMMbannershowrectangle", {"hide banner", "rect 2"}},
      {"hideGPbannershowrectangle", {"hide banner", "rect 4"}},
      {"showMMbannershowrectangle", {"rect 4", "banner 2"}},
      {"showGPbannershowrectangle", {"rect 4", "banner 2"}},
      {"hideMMbannehiderrectangle", {"hide banner", "hide rect"}},
      {"hideGPbannehiderrectangle", {"hide banner", "hide rect"}},
  };
  auto* orchestrator = world->create_object("Ads")->add_component<BannerCalls>();
  auto* handlers = world->create_object("Buttons")->add_component<AdsShowHideBannerRectF>();
  for (const auto& [name, want] : rows) {
    // Without this, a row would also see the calls of the rows before it.
    orchestrator->calls.clear();
    ASSERT_TRUE(handlers->call_handler(name)) << name;
    EXPECT_EQ(orchestrator->calls, want) << name;
  }
  // A handler added to the component without a row here makes the two counts differ, so the table
  // cannot fall behind.
  EXPECT_EQ(handlers->type().handlers().size(), rows.size());
  auto* button = world->create_object("Watch")->add_component<ExtraCodeffff>();
  orchestrator->calls.clear();
  button->watchvideobtnff();
  EXPECT_EQ(orchestrator->calls, (std::vector<std::string>{"rewarded video"}));
}

// No AllAdsSettings is created here, so the handlers must cope with an empty Instance: the calls
// still succeed and the world counts no error.
TEST_F(Visibility, WithoutAnOrchestratorNothingHappens) {
  auto* handlers = world->create_object("Buttons")->add_component<AdsShowHideBannerRectF>();
  for (const auto& h : handlers->type().handlers()) EXPECT_TRUE(handlers->call_handler(h.name));
  EXPECT_EQ(world->error_count(), 0u);
}

class VisibilityReal : public AdsWorld {};

TEST_F(VisibilityReal, RectangleMovesBetweenTopLeftAndBottomLeft) {
  start_in_menu();
  auto* handlers = world->create_object("Buttons")->add_component<AdsShowHideBannerRectF>();
  handlers->hideMMbannershowrectangle();
  // Fetched once and checked after both handlers, so the test also requires that the rectangle
  // moves on the same ad object instead of being made again.
  const SimPrimaryAd* rect = newest_of(AdFormat::MediumRectangle);
  ASSERT_TRUE(rect && rect->visible());
  EXPECT_EQ(rect->position(), AdScreenPosition::TopLeft);
  EXPECT_FALSE(newest_of(AdFormat::Banner)->visible());
  handlers->hideGPbannershowrectangle();
  EXPECT_EQ(rect->position(), AdScreenPosition::BottomLeft);
}

TEST_F(VisibilityReal, NothingRequestedOnASmallDeviceSoNothingShows) {
  // 512 MB is under the 601 MB at which the memory cases first expect a banner, so there is no ad
  // for the handler to show.
  start(512);
  world->load_scene_now(1);
  step_seconds(1);
  auto* handlers = world->create_object("Buttons")->add_component<AdsShowHideBannerRectF>();
  handlers->showMMbannershowrectangle();
  step();
  EXPECT_TRUE(ads_services->visible().empty());
}

}  // namespace
}  // namespace tf::testing
