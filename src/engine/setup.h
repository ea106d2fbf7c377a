#pragma once
// The one place that picks the backends and creates the engine modules.
#include <memory>

#include "engine/scene/world.h"
#include "engine/services/config.h"

namespace tf {

// Decides headless or windowed (no display: headless, with the reason in config.headless_reason),
// makes the world and attaches every module for that backend.
std::unique_ptr<World> create_engine(EngineConfig& config);

// Adds the audio module: OpenAL Soft when windowed and a device opens, otherwise the null
// backend (saying once why there is no sound).
void add_audio_module(World& world, const EngineConfig& config);

// True when a display server can be reached (DISPLAY or WAYLAND_DISPLAY set).
bool display_available(std::string& reason);

}  // namespace tf
