#pragma once
// The replay file: what a battle needs to be played again exactly, as text. A header (the format,
// the game's version, the level file's hash, the tank, the seed and the settings that change
// play), then one entry a frame with its time step and the controls as the battle read them
// (only what changed since the frame before; a run of unchanged frames is one line), then the
// result line and its hash, and last a checksum of everything above it, so a damaged or cut file
// is refused rather than played wrong.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tf::replay {

// The format this build writes and reads.
inline constexpr int kFormat = 1;

// The controls of one frame, after bindings and sensitivity.
struct Controls {
  float joy_x = 0, joy_y = 0;    // the drive stick
  float turn_x = 0, turn_y = 0;  // the turret's drag axes
  uint32_t buttons = 0;          // bit 0 fire, bit 1 switch weapon
  bool operator==(const Controls&) const = default;
};

struct Frame {
  float dt = 0;  // the frame's time step, as the battle stepped it
  Controls controls;
  bool operator==(const Frame&) const = default;
};

struct Header {
  std::string game_version;
  uint64_t level_hash = 0;  // of the level file's bytes
  int level = 0;            // 1..11, or 0 for a level of the player's own
  int tank = 0;
  uint64_t seed = 0;
  std::vector<std::pair<std::string, int>> settings;  // name, value
  bool operator==(const Header&) const = default;
};

struct Replay {
  Header header;
  std::vector<Frame> frames;
  std::string result;  // the battle's result line, "result: ..."
  bool operator==(const Replay&) const = default;
};

// The 64-bit FNV-1a hash of `bytes` (level files, results, the checksum).
uint64_t hash_bytes(std::string_view bytes, uint64_t seed = 0xcbf29ce484222325ull);

// The file's text.
std::string write(const Replay& replay);

// Reads a replay written by `write`; on any fault returns nothing and sets `error` to one line
// naming `file` and what is wrong (not a replay, another format or game version, damaged, cut
// short, a bad line).
std::optional<Replay> read(const std::string& text, const std::string& file, const std::string& game_version,
                           std::string& error);

}  // namespace tf::replay
