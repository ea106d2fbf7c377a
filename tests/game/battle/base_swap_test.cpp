#include <gtest/gtest.h>

#include "battle_fixture.h"

namespace tf::testing {

// The first base of a level is an enemy like any other: it is often destroyed before the kill
// count reaches the switch. The switch must then still bring the second base, and the battle must
// go on to its win.
class FirstBaseDestroyedEarly : public BattleFixture, public ::testing::WithParamInterface<int> {};

TEST_P(FirstBaseDestroyedEarly, SecondBaseStillComesAndTheLevelIsWon) {
  int level = GetParam();
  const GameManager::KillRow* row = GameManager::kill_row(level);
  ASSERT_NE(row, nullptr);
  start_battle(level);
  gm->BaseEnemy[row->deactivate]->set_active(true);
  // The base dies first: its receiver raises the kill, and the object is destroyed.
  world->destroy(gm->BaseEnemy[row->deactivate].get());
  kill();
  ASSERT_FALSE(gm->BaseEnemy[row->deactivate]) << "the destroyed base's entry is empty";
  for (int k = 2; k <= row->switch_count; ++k) kill();
  EXPECT_TRUE(gm->BaseEnemy[row->activate]->active_self());
  for (int k = row->switch_count + 1; k <= row->win_count; ++k) kill();
  EXPECT_EQ(GameManager::counterDM, row->win_count);
  step_seconds(2.1);
  EXPECT_TRUE(gm->WinPanel->active_self());
  EXPECT_EQ(log_count(LogLevel::Error), 0u);
}

INSTANTIATE_TEST_SUITE_P(Levels, FirstBaseDestroyedEarly, ::testing::Range(0, 11));

class BaseSwap : public BattleFixture {};

TEST_F(BaseSwap, KillsInTheSwitchFrameAllCountWhenTheFirstBaseIsGone) {
  start_battle(0);  // switch at 2, win at 3
  world->destroy(gm->BaseEnemy[0].get());
  step();
  // The switch kill and the win kill land in the same frame.
  DamageManagerTank::raise_kill();
  DamageManagerTank::raise_kill();
  DamageManagerTank::raise_kill();
  step();
  EXPECT_EQ(GameManager::counterDM, 3);
  EXPECT_TRUE(gm->BaseEnemy[1]->active_self());
  EXPECT_TRUE(gm->win_pending());
  EXPECT_EQ(log_count(LogLevel::Error), 0u);
}

TEST_F(BaseSwap, AMissingSecondBaseIsReportedWithoutStoppingTheCount) {
  start_battle(1);  // switch at 2 (bases 2 and 3), win at 3
  world->destroy(gm->BaseEnemy[3].get());
  step();
  kill();
  kill();
  kill();
  EXPECT_EQ(GameManager::counterDM, 3);
  EXPECT_FALSE(gm->BaseEnemy[2]->active_self());
  EXPECT_TRUE(gm->win_pending());
  EXPECT_TRUE(log_has("base 3 is missing"));
}

}  // namespace tf::testing
