// A scene load starts from the game's start values of its class-wide state, except what the
// player chose and what outlives loads.
#include <gtest/gtest.h>

#include <algorithm>

#include "common/engine_world.h"
#include "engine/core/class_statics.h"
#include "game/battle/damage_manager_tank.h"
#include "game/battle/game_manager.h"
#include "game/core/identifiers.h"
#include "game/enemies/enemy_posts.h"
#include "game/enemies/ray_cast_enemy.h"
#include "game/menus/tank_selection.h"
#include "game/weapons/camera_effects.h"
#include "game/weapons/camera_shaker_tank.h"
#include "scenes/game_statics.h"
#include "scenes/scene_list.h"

namespace tf::testing {
namespace {

// The two helpers must name the same statics: one dirtied but not checked would go untested.
// countingR stays out of the shared check because the two tests expect different values of it.
class SceneLoad : public EngineWorld {
 protected:
  SceneLoad() : EngineWorld(modules::Physics) {}
  void SetUp() override {
    EngineWorld::SetUp();
    register_scenes(world->scenes());
  }
  // What a battle leaves behind when it ends in the middle of things.
  void leave_a_battle_behind() {
    // Each value differs from the one expect_battle_state_cleared wants, so a static that nobody
    // resets cannot pass by chance.
    DamageManagerTank::Dm = true;
    DamageManagerTank::KillsPending = 3;
    DamageManagerTank::HealthBoxBool = true;
    GameManager::counterDM = 5;
    GameManager::PauseBool = true;
    battle_state::help_shown = true;
    Enemey7::missileShootOnce = true;
    RayCastEnemy::missileShootOnce = true;
    TankSelection::countingR = 4;
  }
  void expect_battle_state_cleared() {
    EXPECT_FALSE(DamageManagerTank::Dm);
    EXPECT_EQ(DamageManagerTank::KillsPending, 0);
    EXPECT_FALSE(DamageManagerTank::HealthBoxBool);
    EXPECT_EQ(GameManager::counterDM, 0);
    EXPECT_FALSE(GameManager::PauseBool);
    EXPECT_FALSE(battle_state::help_shown);
    EXPECT_FALSE(Enemey7::missileShootOnce);
    EXPECT_FALSE(RayCastEnemy::missileShootOnce);
  }
};

TEST_F(SceneLoad, EveryRegisteredSceneStartsFromCleanStateAndKeepsTheChosenTank) {
  // All four scenes load into the same world, so the state is dirtied again before each one.
  // Otherwise the first load's clearing would hide a later load that clears nothing.
  for (const char* scene : {"Loader", "MainMenu", scenes::kBattleName, "WidgetGallery"}) {
    SCOPED_TRACE(scene);
    leave_a_battle_behind();
    ASSERT_TRUE(world->load_scene_now(world->scenes().resolve(scene)->index));
    expect_battle_state_cleared();
    EXPECT_EQ(TankSelection::countingR, 4) << "the garage's choice outlives scene loads";
  }
}

TEST_F(SceneLoad, TheFreshResetAlsoForgetsTheChoices) {
  leave_a_battle_behind();
  // Called directly, with no scene load, so the result is the reset's own doing. Unlike a load it
  // also takes countingR from 4 back to 0.
  reset_game_statics();
  expect_battle_state_cleared();
  EXPECT_EQ(TankSelection::countingR, 0);
  EXPECT_TRUE(CameraEffects::Shaker.empty());
}

// Every static a class registered is back at its start value after the reset of its lifetime,
// also after a battle that ran for a while (instance handles, signals and flags set); what
// outlives scene loads waits for the fresh reset.
TEST_F(SceneLoad, EveryRegisteredStaticStartsAgainAfterABattle) {
  ASSERT_TRUE(world->load_scene_now(world->scenes().resolve(scenes::kBattleName)->index));
  step(120);
  leave_a_battle_behind();
  reset_scene_statics();
  for (const ClassStatics::Entry& e : ClassStatics::entries())
    if (e.life == StaticsLife::Scene) {
      EXPECT_TRUE(e.at_start()) << e.name << " is not reset with the scene";
    }
  EXPECT_EQ(TankSelection::countingR, 4) << "the garage's choice outlives scene loads";
  reset_game_statics();
  for (const ClassStatics::Entry& e : ClassStatics::entries()) EXPECT_TRUE(e.at_start()) << e.name;
}

// The statics a hand-kept list once forgot are registered like the others.
TEST_F(SceneLoad, TheBattleFeedbackHandleIsRegistered) {
  const auto& all = ClassStatics::entries();
  for (const char* name : {"BattleFeedback::instance", "GameManager::instace", "Enemey15::missileShootOnce"}) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(std::any_of(all.begin(), all.end(), [&](const ClassStatics::Entry& e) { return e.name == name; }));
  }
}

}  // namespace
}  // namespace tf::testing
