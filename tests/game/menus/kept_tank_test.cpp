// The chosen tank outlives a restart: a tank bought in the garage and taken into battle is the
// one CONTINUE takes at the next start (a new world on the same store, the process's class-wide
// state back at its start, as a new process has it).
#include <gtest/gtest.h>

#include "common/engine_world.h"
#include "common/test_dir.h"
#include "engine/core/class_statics.h"
#include "engine/prefs/prefs.h"
#include "game/battle/game_manager.h"
#include "game/core/identifiers.h"
#include "game/menus/kept_tank.h"
#include "game/menus/main_menu.h"
#include "game/menus/tank_selection.h"
#include "scenes/battle/battle_scene.h"
#include "scenes/scene_list.h"

namespace tf::testing {
namespace {

class KeptAcrossRestart : public EngineWorld {
 protected:
  // A world on the store in `dir`, with the game's scenes, at the main menu.
  void open_game() {
    world->add_module(std::make_unique<PrefsModule>(PrefStore::open(dir.str())));
    register_scenes(world->scenes());
    prefs(*world).set_int(keys::PlayerSelectionPanelCheck, 1);
    ASSERT_TRUE(world->load_scene_now(scenes::kMainMenuIndex));
    step(3);
    menu = world->find_component<MainMenu>();
    ASSERT_NE(menu, nullptr);
  }
  void restart() {
    world->shutdown();
    world = std::make_unique<World>();
    ClassStatics::reset(StaticsLife::Process);
    attach_modules();
  }
  // CONTINUE, then the battle it loads; the tank it plays.
  int continue_to_battle() {
    menu->ContinueFn();
    step_seconds(2);
    GameManager* gm = GameManager::instace.get();
    return gm ? gm->tank() : -1;
  }
  TestDir dir;
  MainMenu* menu = nullptr;
};

TEST_F(KeptAcrossRestart, ABoughtTankTakenIntoBattleIsTheOneContinueTakes) {
  battle_options().skip_intro = true;
  open_game();
  prefs(*world).set_int(keys::KillPrice, 5000);
  menu->PlayFn();
  step();
  auto* garage = world->find_component<TankSelection>();
  ASSERT_NE(garage, nullptr);
  garage->RightFn();
  garage->RightFn();
  garage->BuyTank2Fn();
  ASSERT_EQ(prefs(*world).get_int(keys::TankPurchase[1]), 1);
  EXPECT_EQ(continue_to_battle(), 2);
  EXPECT_EQ(prefs(*world).get_int(kLastTankKey), 2);

  restart();
  open_game();
  EXPECT_EQ(TankSelection::countingR, 0) << "the garage's own position starts afresh";
  EXPECT_EQ(continue_to_battle(), 2);
  battle_options().skip_intro = false;
}

}  // namespace
}  // namespace tf::testing
