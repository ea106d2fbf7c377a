#pragma once
// The busiest level as it plays, headless: the bot drives, so tanks and shots move between the
// rounds a test steps.
#include <gtest/gtest.h>

#include "common/engine_world.h"
#include "engine/prefs/prefs.h"
#include "game/core/identifiers.h"
#include "game/menus/tank_selection.h"
#include "scenes/battle/battle_scene.h"
#include "scenes/scene_list.h"

namespace tf::testing {

class LiveBattle : public EngineWorld {
 protected:
  LiveBattle() : EngineWorld(modules::Physics) {}
  void SetUp() override {
    EngineWorld::SetUp();
    register_scenes(world->scenes());
    prefs(*world).set_int(keys::CurrentLevels, 10);
    TankSelection::countingR = 3;
    battle_options().autoplay = true;
    ASSERT_TRUE(world->load_scene_now(scenes::kBattleIndex));
  }
  void TearDown() override {
    battle_options().autoplay = false;
    EngineWorld::TearDown();
  }
};

}  // namespace tf::testing
