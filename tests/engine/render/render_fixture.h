#pragma once
// A headless world with the null renderer attached, as the game runs without a window; and one
// whose renderer says it is drawn in a window (it still draws nothing), for what only a drawn
// world builds.
#include "common/engine_world.h"

namespace tf::testing {

class RenderWorld : public EngineWorld {
 protected:
  RenderWorld() : EngineWorld(modules::Render) {}
};

// The null renderer, but answering as a window would: models, textures and ground are made in
// full for it.
class SeenRenderModule : public NullRenderModule {
 public:
  bool windowed() const override { return true; }
};

class DrawnRenderWorld : public EngineWorld {
 protected:
  DrawnRenderWorld() : EngineWorld(0) {}
  void SetUp() override {
    EngineWorld::SetUp();
    render = world->add_module<RenderModule>(std::make_unique<SeenRenderModule>());
  }
};

}  // namespace tf::testing
