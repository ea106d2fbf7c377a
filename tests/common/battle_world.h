#pragma once
// The game's scenes registered on a world, as the game has them (physics alone unless asked for
// more); battles start without their intro (the intro has tests of its own).
#include <gtest/gtest.h>

#include "common/engine_world.h"
#include "scenes/battle/battle_scene.h"
#include "scenes/scene_list.h"

namespace tf::testing {

class BattleWorld : public EngineWorld {
 protected:
  explicit BattleWorld(unsigned wanted = modules::Physics) : EngineWorld(wanted) {}
  void SetUp() override {
    EngineWorld::SetUp();
    register_scenes(world->scenes());
    battle_options().skip_intro = true;
  }
  void TearDown() override {
    battle_options().skip_intro = false;
    EngineWorld::TearDown();
  }
};

}  // namespace tf::testing
