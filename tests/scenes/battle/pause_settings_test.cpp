// The settings screen over the paused battle: the pause panel's button opens it with the battle
// held, and back returns to the pause panel, from which the battle resumes.
#include <gtest/gtest.h>

#include "common/battle_world.h"
#include "engine/prefs/prefs.h"
#include "game/battle/game_manager.h"
#include "game/core/identifiers.h"
#include "engine/ui/image.h"
#include "game/player/desktop_controls.h"

namespace tf::testing {
namespace {

class PauseSettings : public BattleWorld {
 protected:
  PauseSettings() : BattleWorld(modules::All) {}
};

TEST_F(PauseSettings, OpensFromThePausePanelAndGoesBackToIt) {
  prefs(*world).set_int(keys::CurrentLevels, 0);
  prefs(*world).set_int(DesktopControls::kHelpSeenKey, 1);
  ASSERT_TRUE(world->load_scene_now(2));
  step_seconds(1.5);
  GameManager* gm = GameManager::instace.get();
  ASSERT_NE(gm, nullptr);
  run("press name:PauseButton");
  step();
  run("press name:SettingsButton");
  step_seconds(1);
  SceneObject* screen = world->find("SettingsScreen");
  ASSERT_NE(screen, nullptr);
  EXPECT_FALSE(gm->PausePanel->active_self());
  EXPECT_EQ(world->time().time_scale, 0) << "the battle stays held behind the screen";
  EXPECT_TRUE(GameManager::PauseBool);
  // The battlefield picture stays behind it.
  EXPECT_TRUE(world->find("PanelBackdrop")->get_component<Image>()->enabled());
  run("press name:SettingsBackButton");
  step();
  EXPECT_TRUE(gm->PausePanel->active_self());
  EXPECT_FALSE(screen->active_self());
  run("press name:ResumeButton");
  step();
  EXPECT_EQ(world->time().time_scale, 1);
}

}  // namespace
}  // namespace tf::testing
