#include <gtest/gtest.h>

#include "common/battle_world.h"
#include "common/engine_world.h"
#include "engine/prefs/prefs.h"
#include "engine/ui/label.h"
#include "game/battle/damage_manager_tank.h"
#include "game/battle/game_manager.h"
#include "game/battle/player_health.h"
#include "game/core/identifiers.h"
#include "game/menus/tank_selection.h"
#include "scenes/battle/battle_scene.h"
#include "scenes/scene_list.h"

namespace tf::testing {

class BattleScene : public BattleWorld, public ::testing::WithParamInterface<int> {};

// Every level builds, the manager starts without one error line, the chosen tank stands at the
// spawn point on the ground, and enough enemies carry receivers for the level's win count.
TEST_P(BattleScene, BuildsAndStartsCleanly) {
  int level = GetParam();
  prefs(*world).set_int(keys::CurrentLevels, level);
  TankSelection::countingR = level % 10;
  ASSERT_TRUE(world->load_scene_now(2));
  step(30);
  EXPECT_EQ(log_count(LogLevel::Error), 0u);
  GameManager* gm = GameManager::instace.get();
  ASSERT_NE(gm, nullptr);
  SceneObject* tank = gm->Players[level % 10].get();
  EXPECT_TRUE(tank->active_in_hierarchy());
  EXPECT_TRUE(gm->Levels[level]->active_in_hierarchy());
  Vec3 spawn = gm->Spawnpoint[level]->transform().position();
  EXPECT_LT(glm::length(Vec2(tank->transform().position().x - spawn.x, tank->transform().position().z - spawn.z)), 1.f);
  EXPECT_GT(tank->transform().position().y, spawn.y - 1.5f) << "the tank rests on the terrain";
  const auto* row = GameManager::kill_row(level);
  int receivers = 0;
  for (auto* r : world->find_components<DamageManagerTank>()) receivers += r->object().tag() == tags::Enemy;
  EXPECT_GE(receivers + 1, row->win_count);  // +1: the second base comes in at the switch
  EXPECT_EQ(gm->showlevelnumber->text, "Level : " + std::to_string(level + 1));
  EXPECT_NE(PlayerHealth::instance.get(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Levels, BattleScene, ::testing::Range(0, 11),
                         [](const auto& info) { return "Level" + std::to_string(info.param + 1); });

}  // namespace tf::testing

namespace tf::testing {

TEST_F(BattleWorld, LosingFocusPausesARunningBattleOnce) {
  prefs(*world).set_int(keys::CurrentLevels, 0);
  ASSERT_TRUE(world->load_scene_now(2));
  step(5);
  world->screen().focused = false;
  step();
  EXPECT_TRUE(GameManager::PauseBool);
  EXPECT_EQ(world->time().time_scale, 0);
  EXPECT_TRUE(GameManager::instace->PausePanel->active_self());
  GameManager::instace->resumeFn();
  step(3);  // still unfocused: no second pause until focus comes back and goes again
  EXPECT_FALSE(GameManager::PauseBool);
  world->screen().focused = true;
  step();
  world->screen().focused = false;
  step();
  EXPECT_TRUE(GameManager::PauseBool);
}

}  // namespace tf::testing
