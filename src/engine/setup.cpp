#include "engine/setup.h"

#include <cstdlib>
#include <random>

#include "engine/backends/null/render_null.h"
#include "engine/backends/sdl_gl/gl_render_module.h"
#include "engine/audio/audio_module.h"
#include "engine/input/input_module.h"
#include "engine/physics/physics_module.h"
#include "engine/services/log.h"
#include "engine/ui/ui_module.h"
#include "engine/services/platform_services.h"

namespace tf {

bool display_available(std::string& reason) {
  const char* x = std::getenv("DISPLAY");
  const char* w = std::getenv("WAYLAND_DISPLAY");
  if ((x && *x) || (w && *w)) return true;
  reason = "no display (DISPLAY and WAYLAND_DISPLAY are not set)";
  return false;
}

std::unique_ptr<World> create_engine(EngineConfig& config) {
  if (!config.headless) {
    std::string reason;
    if (!display_available(reason)) {
      config.headless = true;
      config.headless_reason = reason;
    }
  }
  if (!config.seed) config.seed = std::random_device{}();
  WorldOptions options;
  options.seed = *config.seed;
  auto world = std::make_unique<World>(options);
  Quality quality = Quality::Medium;
  if (!parse_quality(config.quality, quality)) log_warning("unknown quality '", config.quality, "', using medium");
  // The window first: when it cannot be opened the run goes on headless, saying why.
  std::unique_ptr<GlRenderModule> gl;
  if (!config.headless) {
    std::string error;
    gl = GlRenderModule::open(config, error);
    if (!gl) {
      config.headless = true;
      config.headless_reason = "cannot open a window (" + error + ")";
    }
  }
  RenderModule* render = gl ? world->add_module<RenderModule>(std::move(gl))
                            : world->add_module<RenderModule>(std::make_unique<NullRenderModule>());
  render->set_quality(quality);
  // The log file and the preference store, then the device and application services.
  attach_platform_services(*world, config);
  world->add_module(std::make_unique<PhysicsModule>());
  // Audio, input and UI after the window module: UI draws inside its GUI frame.
  add_input_module(*world, config);
  add_ui_module(*world, config);
  add_audio_module(*world, config);
  return world;
}

}  // namespace tf
