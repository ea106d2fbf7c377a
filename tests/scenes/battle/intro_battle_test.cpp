#include <gtest/gtest.h>

#include "common/engine_world.h"
#include "common/intro_battle.h"
#include "engine/prefs/prefs.h"
#include "engine/ui/button.h"
#include "game/battle/game_manager.h"
#include "game/cinematics/camera_manager.h"
#include "game/core/identifiers.h"
#include "scenes/scene_list.h"

namespace tf::testing {

// Nothing the player presses drives or fires under the intro, but the skip keys skip.
TEST_F(IntroBattle, DrivingAndFiringDoNothingUnderTheIntro) {
  start(0);
  input->push_key("w", true);
  input->push_key("left ctrl", true);
  click(1280 - 130, 720 - 120);  // where the fire button sits
  input->set_console_stick({0, 1});
  step(60);
  EXPECT_TRUE(cm->intro_running());
  EXPECT_EQ(GameManager::instace.get(), nullptr);
  if (SceneObject* fire = world->find("FireButton")) {
    EXPECT_FALSE(fire->get_component<Button>()->pressed());
  }
  for (auto* gm : world->find_components<GameManager>(true)) EXPECT_FALSE(gm->object().active_self());
  input->push_key("w", false);
  input->push_key("left ctrl", false);
  input->set_console_stick({0, 0});
  step(2);
  EXPECT_TRUE(cm->intro_running()) << "Ctrl fires in battle; it does not skip";
}

class IntroSkipKey : public IntroBattle, public ::testing::WithParamInterface<const char*> {};

TEST_P(IntroSkipKey, SkipsLikeTheButton) {
  start(2);
  std::string key = GetParam();
  if (key == "gamepad a") {
    input->push_button("Fire1", true);
    step();
    input->push_button("Fire1", false);
  } else {
    input->push_key(key, true);
    step();
    input->push_key(key, false);
  }
  step(2);
  EXPECT_TRUE(cm->handed_over());
  EXPECT_FALSE(cm->SoundSkipBool);
  EXPECT_NE(GameManager::instace.get(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Keys, IntroSkipKey, ::testing::Values("space", "return", "escape", "gamepad a"),
                         [](const auto& info) {
                           std::string s = info.param;
                           for (char& c : s) if (c == ' ') c = '_';
                           return s;
                         });

// A stored level past the last (after the last win, or a tampered store) never leaves the
// player behind the touch panel: back to the main menu, the clock running.
TEST_F(IntroBattle, AStoredLevelPastTheLastGoesBackToTheMainMenu) {
  register_scenes(world->scenes());
  prefs(*world).set_int(keys::CurrentLevels, 11);
  ASSERT_TRUE(world->load_scene_now(2));
  step(3);
  EXPECT_EQ(world->active_scene_name(), "MainMenu");
  EXPECT_EQ(world->time().time_scale, 1);
  EXPECT_TRUE(log_has("outside 0..10; back to the main menu"));
}

}  // namespace tf::testing
