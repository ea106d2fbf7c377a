#pragma once
// A headless world with the null renderer attached, as the game runs without a window.
#include "common/headless_world.h"
#include "engine/backends/null/render_null.h"
#include "engine/scene/world.h"

namespace tf::testing {

class RenderWorld : public HeadlessWorld {
 protected:
  void SetUp() override {
    HeadlessWorld::SetUp();
    render = world->add_module<RenderModule>(std::make_unique<NullRenderModule>());
  }
  RenderModule* render = nullptr;
};

}  // namespace tf::testing
