#include "engine/setup.h"

#include <cstdlib>
#include <random>

#include "engine/physics/physics_module.h"
#include "engine/services/log.h"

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
  world->add_module(std::make_unique<PhysicsModule>());
  return world;
}

}  // namespace tf
