// The banners' show/hide handlers as the scenes bind them: each row of the menu's and the
// battle's table, reached by its panel showing or hiding, leaves the banners as its handler says,
// and every rectangle they show is at bottom-left.
#include <gtest/gtest.h>

#include <map>
#include <optional>

#include "ads_fixture.h"
#include "engine/ui/button.h"
#include "game/ads/ad_calls.h"
#include "game/battle/game_manager.h"
#include "scenes/battle/battle_scene.h"
#include "scenes/common/ad_visibility.h"
#include "scenes/scene_list.h"

namespace tf::testing {

namespace {

// What a handler leaves: the banner and the rectangle shown or hidden (unset: untouched).
struct Outcome {
  std::optional<bool> banner;
  std::optional<bool> rect;
};

const std::map<std::string_view, Outcome>& outcomes() {
  static const std::map<std::string_view, Outcome> m = {
      {"showMMbanenr", {true, {}}},           {"showGPbanenr", {true, {}}},
      {"hideMMbanenr", {false, {}}},          {"hideGPbanenr", {false, {}}},
      {"showrectangle", {{}, true}},          {"hiderectangle", {{}, false}},
      {"showMMbannerhiderectangle", {true, false}}, {"showGPbannerhiderectangle", {true, false}},
      {"hideMMbannershowrectangle", {false, true}}, {"hideGPbannershowrectangle", {false, true}},
      {"showMMbannershowrectangle", {true, true}},  {"showGPbannershowrectangle", {true, true}},
      {"hideMMbannehiderrectangle", {false, false}}, {"hideGPbannehiderrectangle", {false, false}},
  };
  return m;
}

}  // namespace

class SceneAdVisibility : public AdsWorld {
 protected:
  void SetUp() override {
    AdsWorld::SetUp();
    register_scenes(world->scenes());
    prefs(*world).set_int(keys::PlayerSelectionPanelCheck, 1);  // no profile panel at start
  }
  // The real loader, then the real menu, with every ad loaded.
  void open_menu() {
    ads_sim->config() = config;
    world->load_scene_now(0);
    step_seconds(3);
    ASSERT_EQ(world->active_scene_name(), scenes::kMainMenuName);
  }
  SceneObject* panel(std::string_view name) {
    SceneObject* found = nullptr;
    world->for_each_object([&](SceneObject& o) {
      if (!found && o.name() == name) found = &o;
    });
    return found;
  }
  // Sets both banners against what `o` expects, then makes the row's event happen.
  void expect_row(const PanelAdRow& row) {
    SCOPED_TRACE(std::string(row.panel) + " " + (row.event == PanelEvent::Shown ? "shown" : "hidden") + " -> " +
                 std::string(row.handler));
    ASSERT_TRUE(outcomes().count(row.handler));
    const Outcome& o = outcomes().at(row.handler);
    SceneObject* p = panel(row.panel);
    ASSERT_NE(p, nullptr);
    p->set_active(row.event == PanelEvent::Hidden);  // the opposite first
    step(2);
    o.banner.value_or(false) ? ads::HideBanner() : ads::ShowBanner(AdPosition::TopLeft);
    o.rect.value_or(false) ? ads::HideRectBanner() : ads::ShowRectBanner(AdPosition::TopLeft);
    p->set_active(row.event == PanelEvent::Shown);
    step(2);
    const SimPrimaryAd* banner = ad_of(AdFormat::Banner);
    const SimPrimaryAd* rect = ad_of(AdFormat::MediumRectangle);
    ASSERT_TRUE(banner && rect && banner->is_loaded() && rect->is_loaded());
    if (o.banner) {
      EXPECT_EQ(banner->visible(), *o.banner);
    }
    if (o.rect) {
      EXPECT_EQ(rect->visible(), *o.rect);
      // Every rectangle the rows show is at bottom-left, where the game's own calls put it, so it
      // is never wanted at two places at once.
      if (*o.rect) {
        EXPECT_EQ(rect->position(), AdScreenPosition::BottomLeft);
      }
    }
    p->set_active(false);
    step(2);
  }
};

TEST_F(SceneAdVisibility, EachMenuRowReachedFromItsPanel) {
  open_menu();
  for (const PanelAdRow& row : menu_ad_rows()) expect_row(row);
}

TEST_F(SceneAdVisibility, EachBattleRowReachedFromItsPanel) {
  open_menu();
  prefs(*world).set_int(keys::CurrentLevels, 1);
  world->load_scene_now(scenes::kBattleIndex);
  step(3);
  for (const PanelAdRow& row : battle_ad_rows()) expect_row(row);
}

// The settings screen opened from the pause panel takes the pause's rectangle away while it shows
// (its card fills the middle) and gives it back, at bottom-left, with the pause.
TEST_F(SceneAdVisibility, TheSettingsScreenFromThePauseHidesTheRectangleUntilItCloses) {
  open_menu();
  prefs(*world).set_int(keys::CurrentLevels, 1);
  battle_options().skip_intro = true;
  world->load_scene_now(scenes::kBattleIndex);
  step(3);
  battle_options().skip_intro = false;
  GameManager::instace->PauseFn();
  step(3);
  const SimPrimaryAd* banner = ad_of(AdFormat::Banner);
  const SimPrimaryAd* rect = ad_of(AdFormat::MediumRectangle);
  ASSERT_TRUE(banner && rect);
  ASSERT_TRUE(rect->visible()) << "the pause shows its rectangle";
  panel("SettingsButton")->get_component<Button>()->click();
  step(2);
  ASSERT_NE(panel("SettingsScreen"), nullptr);
  ASSERT_TRUE(panel("SettingsScreen")->active_self());
  EXPECT_FALSE(banner->visible());
  EXPECT_FALSE(rect->visible());
  panel("SettingsBackButton")->get_component<Button>()->click();
  step(2);
  ASSERT_TRUE(panel("PausePanel")->active_self());
  EXPECT_FALSE(banner->visible());
  EXPECT_TRUE(rect->visible());
  EXPECT_EQ(rect->position(), AdScreenPosition::BottomLeft);
}

}  // namespace tf::testing
