#pragma once
// The battle's replay while it is made or played back: the recorder keeps each frame's controls
// in memory (room reserved before the battle, so a steady frame does not allocate) and writes the
// file once, when the battle ends, into the data folder's "replays" folder, keeping the last 20.
// A playback hands the recorded frames out one a frame instead.
#include <cstddef>
#include <string>
#include <vector>

#include "game/replay/replay_file.h"

namespace tf::replay {

// Replays kept in the folder; the oldest go first.
inline constexpr size_t kKeptReplays = 20;

// The run's replay session (one battle at a time).
struct Session {
  std::string folder;  // the data folder; "" writes nothing
  Header base;         // the game version, seed and settings the run was started with
  uint64_t own_level_hash = 0;  // of the level file of the player's own the run plays (0: none)
  Replay recording;
  bool recording_on = false;
  bool written = false;
  Replay playback;
  bool playing = false;
  size_t cursor = 0;  // the next frame handed out
};

// The process's session.
Session& session();

// What the run's recordings carry: its seed and intro setting, and the data folder written to.
void start_run(uint64_t seed, bool skip_intro, const std::string& folder);

// Starts recording a battle (its first frame comes next).
void begin_recording();
// Adds one frame (a no-op when not recording).
void record(const Frame& frame);
// Writes the recording of a battle of `level` (1..11, 0 for a level of the player's own) with
// garage tank `tank` (0..9) on a level file of hash `level_hash`,
// with its result line, once; returns the file written, or "" (with
// `error` set when writing failed).
std::string finish_recording(int level, int tank, uint64_t level_hash, const std::string& result, std::string& error);

// Reads `path` as the run's playback; false with `error` set to the reader's one line (naming
// the file) when it cannot be read or is refused.
bool load_playback(const std::string& path, const std::string& game_version, std::string& error);

// The next recorded frame of a playback, or nullptr past the end (or when not playing).
const Frame* next_frame();
// The time step of the frame about to run: the recorded one while playing, else `fallback`.
double next_step(double fallback);

// The hash of the bytes of the file at `path` (a level file); 0 when it cannot be read.
uint64_t hash_file(const std::string& path);

// Keeps the newest `keep` files of `dir` whose names end in ".replay" (names sort by time).
void prune(const std::string& dir, size_t keep);

}  // namespace tf::replay
