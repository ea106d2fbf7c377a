#pragma once
// Start-up settings of the engine, filled from the command line by the application.
#include <cstdint>
#include <optional>
#include <string>

#include "engine/core/log.h"

namespace tf {

struct EngineConfig {
  // No window and no audio device: the null backends.
  bool headless = false;
  // Why the run is headless when it was not asked for (shown once at start-up).
  std::string headless_reason;
  // Frames per simulated second in headless runs.
  int fps = 60;
  // Seed of the engine's random generator; chosen at random (and logged) when absent.
  std::optional<uint64_t> seed;
  // Headless runs end after this many simulated seconds (0: no limit).
  double max_seconds = 0;
  // Where the preference store and the log file live; empty: the platform default.
  std::string data_dir;
  // No sound at all (the audio module still records what would play).
  bool mute = false;
  // Window: drawable size asked for at start-up, fullscreen, frame cap (0: vsync only).
  int window_width = 1280;
  int window_height = 720;
  bool fullscreen = false;
  int fps_cap = 0;
  // Rendering detail: "low", "medium" or "high".
  std::string quality = "medium";
  // The terminal shows lines from this level up, and notices (--log-level); the log file keeps
  // every line.
  LogLevel log_level = LogLevel::Warning;
  // System memory reported to the game in MB; 0: the OS's figure (--memory-mb).
  int memory_mb = 0;
  // The network counts as not reachable (--offline).
  bool offline = false;
  // Ad networks and analytics: "sim" (simulated, the default), "test" (simulated, short delays)
  // or "off" (none at all) (--ads).
  std::string ads = "sim";
};

}  // namespace tf
