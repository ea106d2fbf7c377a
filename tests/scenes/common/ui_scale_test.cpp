// At the largest interface scale every widget of the menu and the battle stays whole on the
// screen, and every control still takes a touch at its middle (nothing else lies over it), on a
// wide and on a square-ish screen.
#include <string>

#include <gtest/gtest.h>

#include "common/battle_world.h"
#include "engine/prefs/prefs.h"
#include "engine/ui/button.h"
#include "engine/ui/ui_module.h"
#include "game/core/identifiers.h"
#include "game/player/desktop_controls.h"
#include "game/settings/settings.h"

namespace tf::testing {
namespace {

constexpr int kSizes[][2] = {{1280, 720}, {1024, 768}};

class UiScale : public BattleWorld {
 protected:
  UiScale() : BattleWorld(modules::All) {}

  void start(int scene, int width, int height) {
    world->screen().width = width;
    world->screen().height = height;
    prefs(*world).set_int(keys::CurrentLevels, 0);
    prefs(*world).set_int(keys::PlayerSelectionPanelCheck, 1);
    prefs(*world).set_int(DesktopControls::kHelpSeenKey, 1);
    settings::set(*world, settings::Setting::UiScale, 200);
    world->set_time_scale(1);
    ASSERT_TRUE(world->load_scene_now(scene));
    settings::apply_engine_settings(*world);
    step_seconds(1.5);  // the battle's controls slide in at the start
    ASSERT_FLOAT_EQ(ui->ui_scale(), 2);
  }

  // Every widget shown under `root`: on the screen; a control takes a touch at its middle.
  void expect_usable(SceneObject* root, const std::string& where) {
    step();
    const Vec2 canvas = ui->canvas_size();
    for (Widget* w : ui->draw_order()) {
      if (!w->object().active_in_hierarchy() || !within(&w->object(), root)) continue;
      const UiRect& r = w->rect();
      if (r.w <= 0 || r.h <= 0) continue;
      const std::string name = where + ": " + w->object().path();
      EXPECT_TRUE(r.x >= -0.5f && r.y >= -0.5f && r.x + r.w <= canvas.x + 0.5f && r.y + r.h <= canvas.y + 0.5f)
          << name << " leaves the screen at " << r.x << "," << r.y << " " << r.w << "x" << r.h << " (canvas "
          << canvas.x << "x" << canvas.y << ")";
      auto* button = dynamic_cast<Button*>(w);
      if (!w->raycast_target || !w->handles_pointer() || (button && !button->interactable)) continue;
      Widget* hit = ui->hit_test(r.center());
      EXPECT_EQ(hit, w) << name << " is covered at its middle by "
                        << (hit ? hit->object().path() : std::string("a widget that takes no touch"));
    }
  }

  static bool within(SceneObject* o, SceneObject* root) {
    for (; o; o = o->parent())
      if (o == root) return true;
    return false;
  }

  // Shows each of `panels` alone (the others hidden) and checks it.
  void check_each(SceneObject* canvas, const std::string& where) {
    for (SceneObject* panel : canvas->children()) {
      for (SceneObject* other : canvas->children()) other->set_active(other == panel);
      expect_usable(panel, where + " " + panel->name());
    }
  }
};

TEST_F(UiScale, EveryMenuPanelStaysOnTheScreenAndUsable) {
  for (const auto& size : kSizes) {
    start(1, size[0], size[1]);
    SceneObject* canvas = world->find("Canvas");
    ASSERT_NE(canvas, nullptr);
    check_each(canvas, std::to_string(size[0]) + "x" + std::to_string(size[1]));
  }
}

TEST_F(UiScale, TheBattleInterfaceAndItsPanelsStayOnTheScreenAndUsable) {
  for (const auto& size : kSizes)
    for (int left : {0, 1}) {
      settings::set(*world, settings::Setting::LeftHanded, left);
      start(2, size[0], size[1]);
      const std::string where = std::to_string(size[0]) + "x" + std::to_string(size[1]) + (left ? " left-handed" : "");
      SceneObject* canvas = world->find("Canvas");
      ASSERT_NE(canvas, nullptr);
      SceneObject* gameplay = canvas->find_child("Gameplay");
      ASSERT_NE(gameplay, nullptr);
      expect_usable(gameplay, where + " battle");
      // The settings screen is built when the pause panel first asks for it.
      run("press name:PauseButton");
      run("press name:SettingsButton");
      run("press name:SettingsBackButton");
      run("press name:ResumeButton");
      for (const char* name : {"PausePanel", "WinPanel", "LoosePanel", "SettingsScreen", "ControlsHelp"}) {
        SceneObject* panel = canvas->find_child(name);
        ASSERT_NE(panel, nullptr) << name;
        panel->set_active(true);
        expect_usable(panel, where + " " + name);
        panel->set_active(false);
      }
    }
}

TEST_F(UiScale, EverySettingsPageStaysOnTheScreenAndUsable) {
  for (const auto& size : kSizes) {
    start(1, size[0], size[1]);
    SceneObject* screen = world->find("Canvas")->find_child("SettingsScreen");
    ASSERT_NE(screen, nullptr);
    run("set name:SettingsScreen SettingsScreen.show_gamepad true");
    run("call name:SettingsScreen SettingsScreen.Open");
    for (int page = 0; page < static_cast<int>(settings::Page::Count); ++page) {
      run("call name:SettingsScreen SettingsScreen.ShowPage " + std::to_string(page));
      expect_usable(screen, std::to_string(size[0]) + "x" + std::to_string(size[1]) + " page " + std::to_string(page));
    }
  }
}

}  // namespace
}  // namespace tf::testing
