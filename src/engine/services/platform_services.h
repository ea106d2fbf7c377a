#pragma once
// Attaches the data directory's users (log file, preference store) and the device and
// application services to a new world, in that order, so the log file outlives the others.
#include "engine/scene/world.h"
#include "engine/services/config.h"

namespace tf {

void attach_platform_services(World& world, const EngineConfig& config);

}  // namespace tf
