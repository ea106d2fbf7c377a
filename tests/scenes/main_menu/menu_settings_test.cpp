// The menu's settings panel: its graphics row shows the preset that is set (and picking one
// keeps it), and it opens the full settings screen, which comes back to it.
#include <gtest/gtest.h>

#include "common/engine_world.h"
#include "engine/ui/button.h"
#include "game/core/identifiers.h"
#include "game/menus/main_menu.h"
#include "game/settings/settings.h"
#include "scenes/scene_list.h"

namespace tf::testing {
namespace {

class MenuSettings : public EngineWorld {
 protected:
  void SetUp() override {
    EngineWorld::SetUp();
    register_scenes(world->scenes());
    ASSERT_TRUE(world->load_scene_now(scenes::kMainMenuIndex));
    step(2);
    menu = world->find_component<MainMenu>(true);
    ASSERT_NE(menu, nullptr);
    menu->SettingFn();
    step();
  }
  std::string quality_text() { return world->find("LiteButton")->get_component<Button>()->text; }
  MainMenu* menu = nullptr;
};

TEST_F(MenuSettings, TheGraphicsRowReadsThePresetThatIsSet) {
  EXPECT_EQ(quality_text(), "MEDIUM");
  settings::set(*world, settings::Setting::Quality, 2);
  step();
  EXPECT_EQ(quality_text(), "HIGH");
  // Picked on the graphics panel, the preset is stored.
  run("press name:LiteButton");
  step();
  run("press name:LOWButton");
  step();
  EXPECT_EQ(settings::get(*world, settings::Setting::Quality), 0);
  EXPECT_EQ(quality_text(), "LOW");
}

TEST_F(MenuSettings, AllSettingsOpensTheScreenAndBackReturnsToThePanel) {
  run("press name:AllSettingsButton");
  step();
  EXPECT_FALSE(menu->SettingPanel->active_self());
  SceneObject* screen = world->find("SettingsScreen");
  ASSERT_NE(screen, nullptr);
  run("press name:SettingsBackButton");
  step();
  EXPECT_TRUE(menu->SettingPanel->active_self());
  EXPECT_FALSE(screen->active_self());
}

}  // namespace
}  // namespace tf::testing
