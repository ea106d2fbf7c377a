#pragma once
// The command line.
#include <cstddef>
#include <string>
#include <vector>

#include "engine/services/config.h"

namespace tf {

// The longest --scene name or index taken (the game's scenes have short names).
inline constexpr size_t kMaxSceneBytes = 64;

struct AppOptions {
  std::vector<std::string> exec;  // console scripts, in order ("-" is standard input)
  std::string scene;              // first scene by name or index; empty: 0
  int level = 0;                  // --level 1..11: start the battle at this level (0: not given)
  std::string level_file;         // --level-file FILE: start a custom battle on this level file
  int tank = 0;                   // --tank 1..10: start the battle with this tank (0: not given)
  bool autoplay = false;          // --autoplay: the bot plays one battle
  bool skip_intro = false;        // --skip-intro: battles start without the level intro
  int battles = 0;                // --battles N: the bot plays N battles in this process (0: not given)
  std::string batch_file;         // --batch FILE: the bot plays the battles the file lists
  bool max_seconds_given = false;
  std::string replay_file;        // --replay FILE: play this recorded battle back
  std::string icon_file;          // --write-icon FILE: write the desktop icon there and stop
};

// Parses argv into the engine and app settings. Returns -1 to go on, else the exit code
// (0 after --help / --version, 2 after a usage error, with the message printed).
int parse_options(int argc, char** argv, EngineConfig& engine, AppOptions& app);

}  // namespace tf
