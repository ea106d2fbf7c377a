#pragma once
// The command line.
#include <string>
#include <vector>

#include "engine/services/config.h"

namespace tf {

struct AppOptions {
  std::vector<std::string> exec;  // console scripts, in order ("-" is standard input)
  std::string scene;              // first scene by name or index; empty: 0
};

// Parses argv into the engine and app settings. Returns -1 to go on, else the exit code
// (0 after --help / --version, 2 after a usage error, with the message printed).
int parse_options(int argc, char** argv, EngineConfig& engine, AppOptions& app);

}  // namespace tf
