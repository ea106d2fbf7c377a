#pragma once
// The real battle scene with its intro running: the scenes registered, the stored level set and
// the battle loaded, three frames in, with its intro controller at hand.
#include <gtest/gtest.h>

#include "common/engine_world.h"
#include "engine/prefs/prefs.h"
#include "game/cinematics/camera_manager.h"
#include "game/core/identifiers.h"
#include "scenes/scene_list.h"

namespace tf::testing {

class IntroBattle : public EngineWorld {
 protected:
  void start(int level) {
    register_scenes(world->scenes());
    prefs(*world).set_int(keys::CurrentLevels, level);
    ASSERT_TRUE(world->load_scene_now(2));
    step(3);
    cm = world->find_component<CameraManager>();
    ASSERT_NE(cm, nullptr);
  }
  CameraManager* cm = nullptr;
};

}  // namespace tf::testing
