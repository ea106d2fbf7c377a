#include <gtest/gtest.h>

#include "common/headless_world.h"
#include "engine/backends/null/render_null.h"
#include "engine/prefs/prefs.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "game/core/identifiers.h"
#include "game/menus/main_menu.h"
#include "game/menus/tank_selection.h"
#include "scenes/common/level_data.h"
#include "scenes/main_menu/main_menu_scene.h"
#include "scenes/main_menu/menu_parts.h"
#include "scenes/main_menu/menu_widgets.h"

namespace tf::testing {

class MainMenuScene : public HeadlessWorld {
 protected:
  MainMenu* load() {
    world->add_module<RenderModule>(std::make_unique<NullRenderModule>());  // runs the animations
    world->scenes().add(scenes::kMainMenuIndex, scenes::kMainMenuName, build_main_menu_scene);
    EXPECT_TRUE(world->load_scene_now(scenes::kMainMenuIndex));
    step(2);
    return world->find_component<MainMenu>(true);
  }
};

// Every reference of the menu is set, the arrays have their lengths, and the scene runs without
// an error line.
TEST_F(MainMenuScene, BuildsEveryPanelAndReference) {
  MainMenu* menu = load();
  ASSERT_NE(menu, nullptr);
  // Walking the declared fields means a newly added reference is checked without touching this
  // test.
  for (const FieldInfo& f : menu->type().fields()) {
    std::string v = f.get(*menu);
    if (f.name == "Ip2" || f.name == "DummyPName") continue;  // declared, unused
    EXPECT_NE(v, "null") << f.name;
    // Catches an empty entry inside a list, whose text contains null without being equal to it.
    EXPECT_EQ(v.find("null"), std::string::npos) << f.name << " = " << v;
  }
  EXPECT_EQ(menu->MenuLevels.size(), 11u);
  EXPECT_EQ(menu->LevelText.size(), 11u);
  EXPECT_EQ(menu->AnimationBar.size(), 11u);
  for (auto* set : {&menu->NoOfGlow, &menu->MainNoOfPlayer, &menu->NoOfPlayersMain, &menu->NoOfFlags,
                    &menu->MainNoOfFlags, &menu->MainNoOfFlagsMain})
    EXPECT_EQ(set->size(), 10u);
  step(60);
  EXPECT_EQ(log_count(LogLevel::Error), 0u);
  EXPECT_EQ(log_count(LogLevel::Warning), 0u);
}

// Level button k sits on the panel of its level's theme and passes k to SetLevels.
TEST_F(MainMenuScene, LevelButtonsMatchTheirLevels) {
  MainMenu* menu = load();
  Ref<SceneObject>* panels[] = {&menu->JungleLevelSelection, &menu->CityLevelSelection, &menu->DesertLevelSelection};
  // g indexes the panels and kLevelGroups and is also compared with the theme's number, so all
  // three must keep the order jungle, city, desert.
  for (int g = 0; g < 3; ++g) {
    for (int k = kLevelGroups[g].first; k <= kLevelGroups[g].last; ++k) {
      std::string error;
      // Buttons count from 0 and layouts from 1: button 0 belongs to layout 1, button 10 to layout
      // 11.
      auto layout = load_level_layout(k + 1, error);
      ASSERT_TRUE(layout) << error;
      EXPECT_EQ(static_cast<int>(layout->theme), g) << "level " << k + 1;
      SceneObject* tile = menu->MenuLevels[k].get();
      EXPECT_TRUE(tile->is_child_of(panels[g]->get())) << k;
      const auto& bindings = tile->get_component<Button>()->on_click;
      ASSERT_FALSE(bindings.empty());
      EXPECT_EQ(bindings[0].handler, "SetLevels");
      EXPECT_EQ(bindings[0].argument, std::to_string(k));
    }
  }
}

// "CamPos" 1 and 2 are smooth moves: half way at half time, there at the end, and back.
TEST_F(MainMenuScene, CameraMovesSmoothlyBetweenStageAndGarage) {
  MainMenu* menu = load();
  SceneObject* cam = menu->MainCamera1.get();
  Vec3 stage = cam->transform().position();
  menu->PlayFn();
  // Half of the move's expected time. The further second below brings the total to 1.65 s, past
  // the end, so the camera is at rest when the garage position is read.
  step_seconds(0.65);
  Vec3 middle = cam->transform().position();
  step_seconds(1);
  Vec3 garage = cam->transform().position();
  float full = glm::length(garage - stage);
  // Without a real distance the next check would pass for a camera that never moved. For a move of
  // 20 units it accepts a middle point 7 to 13 units from the stage.
  EXPECT_GT(full, 10);
  EXPECT_NEAR(glm::length(middle - stage), full * 0.5f, full * 0.15f);
  menu->TankSelectionBack();
  step_seconds(1.6);
  EXPECT_LT(glm::length(cam->transform().position() - stage), 1.f);
}

TEST_F(MainMenuScene, LockedLevelsShowTheirLock) {
  // Set before the scene is built, so the menu finds it however early it reads it.
  prefs(*world).set_int(keys::UnlockLevels, 2);
  MainMenu* menu = load();
  // The tiles are spread over three panels, so each panel is opened and given two frames before
  // any lock is read.
  menu->JungleLevelSelectionFn();
  step(2);
  menu->CityLevelSelectionFn();
  step(2);
  menu->DesertLevelSelectionFn();
  step(2);
  for (int k = 0; k < 11; ++k) {
    SceneObject* lock = menu->MenuLevels[k]->find_child("Lock");
    ASSERT_NE(lock, nullptr);
    // With 2 stored, buttons 0 to 2 are open and 3 to 10 show their lock. The lock's own flag is
    // read, so it does not matter which panel was opened last.
    EXPECT_EQ(lock->active_self(), k > 2) << k;
  }
}

// Every cash figure of the menu reads as the garage's counter writes it: plain decimal, the same
// text on every panel, also past a thousand and a million.
TEST_F(MainMenuScene, EveryCashFigureReadsAsTheGarages) {
  prefs(*world).set_int(keys::KillPrice, 3100);
  prefs(*world).set_int(keys::PlayerSelectionPanelCheck, 1);  // the profile is filled: the main panel shows
  load();
  auto* garage = world->find_component<TankSelection>(true);
  ASSERT_NE(garage, nullptr);
  for (long long cash : {3100LL, 0LL, 1234567LL}) {
    prefs(*world).set_int(keys::KillPrice, cash);
    garage->CashCounter();
    step();
    std::vector<CashLabel*> labels = world->find_components<CashLabel>();  // the ones shown
    ASSERT_FALSE(labels.empty());
    for (CashLabel* c : labels) EXPECT_EQ(c->get_component<Label>()->text, std::to_string(cash)) << c->object().name();
    EXPECT_EQ(garage->TotalCash[0]->text, std::to_string(cash));
  }
}

// The level panels' subtitles say what is open: a locked front how to open it, an open one how
// many of its levels, and they follow a win without the menu being built again.
TEST_F(MainMenuScene, FrontNotesAreTrueForWhatIsOpen) {
  struct Case {
    int group, unlocked;
    const char* note;
  } cases[] = {
      {0, 0, "1 of 4 levels open; each win opens the next"},
      {1, 0, "Win level 4 to open this front"},
      {2, 3, "Win level 8 to open this front"},
      {1, 4, "1 of 4 levels open; each win opens the next"},
      {0, 3, "All 4 levels open"},
      {2, 10, "All 3 levels open"},
      {2, 9, "2 of 3 levels open; each win opens the next"},
  };
  for (const Case& c : cases) EXPECT_EQ(FrontNote::text(c.group, c.unlocked), c.note) << c.group << " " << c.unlocked;
  MainMenu* menu = load();
  Label* city = menu->CityLevelSelection->find_child("Subtitle")->get_component<Label>();
  menu->CityLevelSelectionFn();
  step(2);
  EXPECT_EQ(city->text, "Win level 4 to open this front");
  prefs(*world).set_int(keys::UnlockLevels, 5);
  step(2);
  EXPECT_EQ(city->text, "2 of 4 levels open; each win opens the next");
}

}  // namespace tf::testing
