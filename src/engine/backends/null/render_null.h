#pragma once
// The headless renderer: the virtual 1280x720 screen, cameras answering projections and rays,
// animations, particles and trails running as when windowed, and nothing drawn.
#include "engine/render/render_module.h"

namespace tf {

class NullRenderModule : public RenderModule {
 public:
  void on_attach(World& world) override;
  void on_render(World& world) override;
};

}  // namespace tf
