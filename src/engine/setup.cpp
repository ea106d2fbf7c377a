#include "engine/setup.h"

#include <cstdlib>
#include <random>

#include "engine/services/log.h"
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
  attach_platform_services(*world, config);
  return world;
}

}  // namespace tf
