#pragma once
// What the battle does with a level file the loader refuses. A run without a player (headless,
// or the autoplay bot) ends at once with the loader's message and exit code 2; a player in a
// window sees the message and a button back to the main menu.
#include <string>

namespace tf {

class World;

inline constexpr int kRefusedLevelExitCode = 2;

// Logs the loader's message and then ends the run or builds the message scene.
void refuse_level(World& world, const std::string& message);
// The message of the last level refused in this run; empty when none was.
const std::string& refused_level_message();

}  // namespace tf
