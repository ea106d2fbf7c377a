// The battle's interface keeps clear of the ads: the banner the battle shows in the top-left
// corner all battle long, and the medium rectangle its pause, win and fail panels bring up in the
// bottom-left one, at the screen sizes players have.
#include <string>

#include <gtest/gtest.h>

#include "common/battle_world.h"
#include "common/engine_world.h"
#include "engine/prefs/prefs.h"
#include "engine/ui/widget.h"
#include "game/ads/ad_calls.h"
#include "game/battle/game_manager.h"
#include "game/core/identifiers.h"
#include "game/player/desktop_controls.h"
#include "scenes/battle/battle_scene.h"
#include "scenes/scene_list.h"

namespace tf::testing {
namespace {

class BattleLayout : public BattleWorld {
 protected:
  BattleLayout() : BattleWorld(modules::All) {}
  // The battle at a screen size; with `ads`, after the loader and the menu, as a player comes to
  // it: the ad orchestrator stays for the battle and the menu has loaded the medium rectangle.
  void start(int width, int height, bool ads = false) {
    world->screen().width = width;
    world->screen().height = height;
    prefs(*world).set_int(keys::CurrentLevels, 0);
    prefs(*world).set_int(DesktopControls::kHelpSeenKey, 1);
    world->set_time_scale(1);
    if (ads) {
      ASSERT_TRUE(world->load_scene_now(0));
      step_seconds(3.5);
    }
    ASSERT_TRUE(world->load_scene_now(2));
    step_seconds(1.5);  // the controls slide in at the start
  }
  // An ad's place on the canvas.
  UiRect ad_on_canvas(AdFormat format, AdScreenPosition position) {
    VisibleAd ad;
    ad.format = format;
    ad.position = position;
    UiRect px = ads_services->ad_rect(ad);
    float k = ui->canvas_scale();
    return {px.x / k, px.y / k, px.w / k, px.h / k};
  }
  // Whether an ad of `format` shows now.
  bool shows(AdFormat format) {
    for (const VisibleAd& v : ads_services->visible())
      if (v.kind == VisibleAd::Kind::Banner && v.format == format) return true;
    return false;
  }
  // Every widget shown on `parent` (and below) neither meets `ad` nor leaves the canvas.
  void expect_clear(SceneObject* parent, const UiRect& ad, const std::string& where) {
    const Vec2 canvas = ui->canvas_size();
    for (SceneObject* o : parent->children()) {
      if (!o->active_in_hierarchy()) continue;
      if (auto* w = o->get_component<Widget>(); w && w->size.x > 0 && w->size.y > 0) {
        const UiRect& r = w->rect();
        bool meets = r.x < ad.x + ad.w && r.x + r.w > ad.x && r.y < ad.y + ad.h && r.y + r.h > ad.y;
        EXPECT_FALSE(meets) << where << ": " << o->path() << " at " << r.x << "," << r.y << " " << r.w << "x" << r.h;
        EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.x + r.w <= canvas.x + 0.5f && r.y + r.h <= canvas.y + 0.5f)
            << where << ": " << o->path() << " leaves the screen at " << r.x << "," << r.y << " " << r.w << "x" << r.h;
      }
      expect_clear(o, ad, where);
    }
  }
};

// Landscape phones, tablets and desktop windows, wide to square-ish.
constexpr int kSizes[][2] = {{1280, 720}, {1920, 1080}, {2340, 1080}, {2560, 1080},
                             {1366, 768}, {1280, 800},  {1024, 768},  {1280, 1024}};

TEST_F(BattleLayout, TheBattleInterfaceStaysClearOfTheBanner) {
  for (const auto& size : kSizes) {
    start(size[0], size[1]);
    const std::string where = std::to_string(size[0]) + "x" + std::to_string(size[1]);
    const UiRect banner = ad_on_canvas(AdFormat::Banner, AdScreenPosition::TopLeft);
    SceneObject* gameplay = world->find("Gameplay");
    ASSERT_NE(gameplay, nullptr);
    ASSERT_TRUE(gameplay->active_in_hierarchy());
    expect_clear(gameplay, banner, where);
  }
}

// Each panel's card sits in the middle of the space the ads that show leave (with the medium
// rectangle up: right of its column, as wide on either side; with no ad: the screen's middle), as
// high above as below, clear of both ads and whole on the screen, with everything on it.
TEST_F(BattleLayout, ThePanelsSitInTheMiddleOfTheSpaceTheAdsLeave) {
  for (bool rectangle_up : {true, false})
    for (const auto& size : kSizes) {
      start(size[0], size[1], rectangle_up);
      std::string where = std::to_string(size[0]) + "x" + std::to_string(size[1]);
      where += rectangle_up ? " with the rectangle" : " without ads";
      const UiRect banner = ad_on_canvas(AdFormat::Banner, AdScreenPosition::TopLeft);
      const UiRect rectangle = ad_on_canvas(AdFormat::MediumRectangle, AdScreenPosition::BottomLeft);
      if (rectangle_up) {
        ads::ShowRectBanner(AdPosition::BottomLeft);
        step_seconds(3);
      } else {
        ads::HideRectBanner();
        ads::HideBanner();
        step();
      }
      ASSERT_EQ(shows(AdFormat::MediumRectangle), rectangle_up) << where;
      const Vec2 canvas = ui->canvas_size();
      GameManager* gm = GameManager::instace.get();
      ASSERT_NE(gm, nullptr);
      for (const Ref<SceneObject>& ref : {gm->PausePanel, gm->WinPanel, gm->LoosePanel}) {
        SceneObject* panel = ref.get();
        ASSERT_NE(panel, nullptr);
        const std::string name = where + " " + panel->name();
        panel->set_active(true);
        step();
        if (rectangle_up) {
          expect_clear(panel, banner, name);
          expect_clear(panel, rectangle, name);
        } else {
          expect_clear(panel, UiRect{0, 0, 0, 0}, name);  // on the screen
        }
        SceneObject* card = panel->find_child(panel->name() + "Card");
        ASSERT_NE(card, nullptr) << name;
        const UiRect& r = card->get_component<Widget>()->rect();
        const float free_from = rectangle_up ? rectangle.x + rectangle.w : 0;
        const float left = r.x - free_from, right = canvas.x - (r.x + r.w);
        EXPECT_NEAR(left, right, rectangle_up ? 1 : 10.5f) << name << ": the card is not centred across the free space";
        EXPECT_NEAR(r.y, canvas.y - (r.y + r.h), 1) << name << ": the card is not centred from top to bottom";
        // Nothing on the card reaches past it.
        for (SceneObject* o : card->children()) {
          auto* w = o->get_component<Widget>();
          if (!w || !o->active_in_hierarchy()) continue;
          const UiRect& c = w->rect();
          EXPECT_TRUE(c.x >= r.x && c.y >= r.y && c.x + c.w <= r.x + r.w + 0.5f && c.y + c.h <= r.y + r.h + 0.5f)
              << name << ": " << o->name() << " leaves the card";
        }
        panel->set_active(false);
      }
    }
}

}  // namespace
}  // namespace tf::testing
