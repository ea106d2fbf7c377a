#pragma once
// The one place that picks the backends and creates the engine modules.
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/world.h"
#include "engine/services/config.h"

namespace tf {

struct WindowBackend;

// Decides headless or windowed (no display: headless, with the reason in config.headless_reason),
// makes the world and attaches every module for that backend.
std::unique_ptr<World> create_engine(EngineConfig& config);

// Adds the audio module: OpenAL Soft when windowed and a device opens, otherwise the null
// backend (saying once why there is no sound).
void add_audio_module(World& world, const EngineConfig& config);

// The window backend (window, GL, input, GUI drawing): linked into this program, or else opened
// once from the window module, looked for in the running program's folder and then in the
// build's folder. nullptr with `error` (the file and the loader's message) when it cannot be had.
// An opened module stays loaded for the rest of the process.
const WindowBackend* window_backend(std::string& error);

// Opens the window module from the first of `folders` that holds it (the search above, given its
// folders); nullptr with `error` when none holds it or it does not load.
const WindowBackend* open_window_module(const std::vector<std::string>& folders, std::string& error);

}  // namespace tf
