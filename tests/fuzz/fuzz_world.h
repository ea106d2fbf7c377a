#pragma once
// A headless game world made once per fuzzing process, with a small scene built in code: a few
// nested, named and tagged objects, a particle effect, a weapon launcher and a label, so console
// lines and selectors have something to find, read, write and call.
#include <memory>
#include <string>

#include "engine/scene/world.h"

namespace tf::fuzzing {

// The scene's index in the world's registry.
inline constexpr int kFuzzScene = 900;

// The world (created on first use: headless, muted, its data folder in a private temporary
// folder, stderr logging off).
World& fuzz_world();
// Loads the fuzz scene afresh, so every input starts from the same state.
void reset_fuzz_scene();
// The path of a folder of this process's own, "NAME-PID" in memory-backed /dev/shm where there is
// one (else /tmp), removed with everything in it when the process exits. It is not made here.
std::string process_folder(const std::string& name);

}  // namespace tf::fuzzing
