// The window losing focus and getting it back, given headless as the window module gives it
// (the console's "focus", the application-paused notice): a player's battle waits on its pause
// panel until the player resumes it; the bot's battle is never paused and plays to its end.
#include <gtest/gtest.h>

#include "common/battle_world.h"
#include "engine/prefs/prefs.h"
#include "engine/services/application.h"
#include "game/battle/game_manager.h"
#include "game/core/identifiers.h"
#include "scenes/battle/autoplay_bot.h"
#include "scenes/battle/battle_scene.h"

namespace tf::testing {
namespace {

class FocusPause : public BattleWorld {
 protected:
  // Every module, as the game has them: the bot plays through the interface's controls.
  FocusPause() : BattleWorld(modules::All) {}
  void TearDown() override {
    battle_options().autoplay = false;
    BattleWorld::TearDown();
  }
  // Level 1 by the player or the bot, a second in; then the window loses focus and gets it back.
  void play_and_blink_focus(bool autoplay) {
    battle_options().autoplay = autoplay;
    prefs(*world).set_int(keys::CurrentLevels, 0);
    application(*world).register_commands(*console);
    ASSERT_TRUE(world->load_scene_now(scenes::kBattleIndex));
    step(60);
    run("focus out");
    step(3);
    run("focus in");
    step(120);
  }
  bool paused() const {
    GameManager* gm = GameManager::instace.get();
    return GameManager::PauseBool && gm && gm->PausePanel->active_self() && world->time().time_scale == 0;
  }
};

TEST_F(FocusPause, APlayersBattleWaitsOnItsPausePanelUntilResumed) {
  play_and_blink_focus(false);
  EXPECT_TRUE(world->screen().focused);
  EXPECT_TRUE(paused()) << "focus came back, the battle still waits for the player";
  GameManager::instace->resumeFn();
  step();
  EXPECT_FALSE(GameManager::PauseBool);
  EXPECT_EQ(world->time().time_scale, 1);
}

TEST_F(FocusPause, TheBotsBattleIsNeverPausedAndPlaysToItsEnd) {
  play_and_blink_focus(true);
  EXPECT_FALSE(GameManager::PauseBool);
  EXPECT_EQ(world->time().time_scale, 1);
  // The bot wins level 1 in well under two minutes of game time.
  for (int i = 0; i < 120 * 60 && !AutoplayBot::finished(); ++i) step();
  EXPECT_TRUE(AutoplayBot::finished()) << "the bot's battle ran out of time";
  EXPECT_TRUE(world->quit_requested());
  EXPECT_EQ(world->quit_code(), 0) << "a won battle";
}

TEST_F(FocusPause, TheFocusCommandNamesItsUsage) {
  application(*world).register_commands(*console);
  for (const char* line : {"focus", "focus away", "focus out in"}) {
    Console::Result r = try_run(line);
    EXPECT_FALSE(r.ok) << line;
    EXPECT_EQ(r.error, "usage: focus out|in") << line;
  }
}

}  // namespace
}  // namespace tf::testing
