#pragma once
// A headless world with the null renderer attached, as the game runs without a window.
#include "common/engine_world.h"

namespace tf::testing {

class RenderWorld : public EngineWorld {
 protected:
  RenderWorld() : EngineWorld(modules::Render) {}
};

}  // namespace tf::testing
