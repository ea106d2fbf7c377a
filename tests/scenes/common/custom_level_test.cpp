#include <gtest/gtest.h>

#include "game/battle/battle_fixture.h"
#include "game/core/stored_level.h"
#include "scenes/common/custom_level.h"
#include "scenes/common/level_checks.h"

namespace tf::testing {

namespace {

// Level 4's file as a copy with its own kill target.
LevelLayout copy_of_level(int level, int kill_target) {
  std::string error;
  auto layout = load_level_layout(level, error);
  EXPECT_TRUE(layout) << error;
  layout->kill_target = kill_target;
  return *layout;
}

}  // namespace

// A custom battle plays by its row, with its own win count, and its win pays and unlocks nothing:
// the progress keys stay as they were, and the way on is the main menu.
class CustomBattleTest : public BattleFixture {
 protected:
  void TearDown() override {
    end_custom_battle();
    BattleFixture::TearDown();
  }
  // The battle of a custom level, over a store that says level 9 is the one to play.
  void start_custom(const LevelLayout& layout) {
    play_custom_level(layout);
    begin_battle_scene();
    start_battle(9);  // stores "CurrentLevels" 9, as the player's progress
  }
};

TEST_F(CustomBattleTest, PlaysByItsRowWithItsOwnKillTarget) {
  start_custom(copy_of_level(4, 6));
  EXPECT_EQ(stored_level(prefs(*world)), 3) << "every reader sees the copy's level";
  const GameManager::KillRow* row = GameManager::kill_row(3);
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->win_count, 6);
  EXPECT_EQ(row->switch_count, 5);
  EXPECT_EQ(row->activate, 7) << "the row's own bases";
  EXPECT_EQ(GameManager::kill_row(4)->win_count, 4) << "other rows are the table's";
  EXPECT_EQ(prefs(*world).get_int(keys::CurrentLevels), 9);
}

TEST_F(CustomBattleTest, ItsWinPaysAndUnlocksNothing) {
  prefs(*world).write_all({{keys::KillPrice, 1234}, {keys::UnlockLevels, 2}});
  start_custom(copy_of_level(1, 3));
  for (int k = 0; k < 3; ++k) kill();
  step_seconds(2.1);
  ASSERT_TRUE(gm->WinPanel->active_self());
  EXPECT_EQ(prefs(*world).get_int(keys::KillPrice), 1234);
  EXPECT_EQ(prefs(*world).get_int(keys::UnlockLevels), 2);
  EXPECT_EQ(prefs(*world).get_int(keys::CurrentLevels), 9);
  EXPECT_EQ(gm->KillPrice[0]->text, "1234");
  EXPECT_EQ(gm->KillCount[0]->text, "3");
  gm->NextLevel();
  EXPECT_EQ(prefs(*world).get_int(keys::CurrentLevels), 9);
  EXPECT_EQ(requested_custom_battle(), nullptr) << "left for the menu, the custom battle is over";
}

TEST_F(CustomBattleTest, OutsideItsBattleSceneNobodySeesIt) {
  play_custom_level(copy_of_level(2, 3));
  prefs(*world).set_int(keys::CurrentLevels, 7);
  EXPECT_EQ(stored_level(prefs(*world)), 7) << "asked for, not yet built";
  EXPECT_EQ(GameManager::kill_row(1)->win_count, 3);
  begin_battle_scene();
  EXPECT_EQ(stored_level(prefs(*world)), 1);
}

// A level of its own (no built-in level) plays by the row whose win count is nearest its target.
TEST(CustomLevelRules, ALevelOfItsOwnTakesTheNearestRow) {
  struct Case {
    int level, kill_target, row, switch_count, win_count;
  } cases[] = {
      {4, 5, 3, 4, 5},  // a copy as it is: its row
      {4, 8, 3, 7, 8},  // a copy with a target of its own
      {0, 4, 2, 3, 4},  // nearest: the first row won at 4
      {0, 1, 0, 0, 1},  // one kill: no second base
      {0, 40, 3, 39, 40},
  };
  for (const Case& c : cases) {
    LevelLayout L;
    L.level = c.level;
    L.kill_target = c.kill_target;
    LevelRules r = level_rules(L);
    EXPECT_EQ(r.row, c.row) << c.level << " " << c.kill_target;
    EXPECT_EQ(r.switch_count, c.switch_count) << c.level << " " << c.kill_target;
    EXPECT_EQ(r.win_count, c.win_count) << c.level << " " << c.kill_target;
  }
}

}  // namespace tf::testing
