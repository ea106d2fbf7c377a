/*
 * Gathers a battle's frames in memory and writes them out once as a replay, or hands back the
 * frames of a loaded one. The functions share the one Session and take no lock. start_run fills
 * the base header that begin_recording copies, record appends frames, and finish_recording writes
 * the file and prunes the folder. During playback next_step must be asked before next_frame, since
 * next_frame moves the cursor both read.
 */
#include "game/replay/recorder.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

namespace tf::replay {

namespace fs = std::filesystem;

namespace {
// Room for ten minutes at 120 frames a second before the vector would grow.
constexpr size_t kReservedFrames = 72000;
}  // namespace

Session& session() {
  static Session s;
  return s;
}

void start_run(uint64_t seed, bool skip_intro, const std::string& folder) {
  Session& s = session();
  s.base.seed = seed;
  s.base.settings = {{"skip_intro", skip_intro ? 1 : 0}};
  s.folder = folder;
}

void begin_recording() {
  Session& s = session();
  if (s.playing) return;  // a playback writes no new replay of itself
  s.recording = Replay{};
  s.recording.header = s.base;
  // Reserved again for each battle, because the reset above replaced the frames vector.
  s.recording.frames.reserve(kReservedFrames);
  s.recording_on = true;
  s.written = false;
}

void record(const Frame& frame) {
  Session& s = session();
  if (s.recording_on && !s.written) s.recording.frames.push_back(frame);
}

std::string finish_recording(int level, int tank, uint64_t level_hash, const std::string& result, std::string& error) {
  Session& s = session();
  if (!s.recording_on || s.written || s.folder.empty()) return "";
  // Set before the write, so a failed write is not retried and later frames are ignored until
  // begin_recording.
  s.written = true;
  s.recording.header.level = level;
  s.recording.header.tank = tank;
  s.recording.header.level_hash = level_hash;
  s.recording.result = result;
  fs::path dir = fs::path(s.folder) / "replays";
  std::error_code ec;
  fs::create_directories(dir, ec);
  // Named by the wall clock, so names sort oldest first; a second battle in the same
  // millisecond gets a suffix rather than overwriting.
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                std::chrono::system_clock::now().time_since_epoch()).count();
  char name[64];
  fs::path file;
  for (int n = 0; n < 100; ++n) {
    // Zero padding makes text order match time order, which prune relies on: 1700000000000 ms
    // gives "001700000000000-00.replay".
    std::snprintf(name, sizeof name, "%015lld-%02d.replay", static_cast<long long>(ms), n);
    file = dir / name;
    if (!fs::exists(file, ec)) break;
  }
  // The extension becomes ".part", so prune does not count a half-written file.
  fs::path part = file;
  part += ".part";
  {
    std::ofstream out(part, std::ios::binary | std::ios::trunc);
    out << write(s.recording);
    // Flushing brings out a write error before the check below; the block then closes the stream
    // ahead of the rename.
    out.flush();
    if (!out) {
      error = "cannot write " + part.string();
      fs::remove(part, ec);
      return "";
    }
  }
  fs::rename(part, file, ec);  // whole or not at all
  if (ec) {
    error = "cannot write " + file.string() + ": " + ec.message();
    return "";
  }
  prune(dir.string(), kKeptReplays);
  return file.string();
}

bool load_playback(const std::string& path, const std::string& game_version, std::string& error) {
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) {
    error = path + ": cannot be read (no such file)";
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // A failed open sets the fail bit without the end-of-file bit, so it is caught here.
  if (!in && !in.eof()) {
    error = path + ": cannot be read";
    return false;
  }
  std::optional<Replay> replay = read(text, path, game_version, error);
  if (!replay) return false;
  Session& s = session();
  // The session changes only after a successful read, so a refused file leaves it as it was.
  s.playback = std::move(*replay);
  s.playing = true;
  s.cursor = 0;
  return true;
}

const Frame* next_frame() {
  Session& s = session();
  if (!s.playing || s.cursor >= s.playback.frames.size()) return nullptr;
  return &s.playback.frames[s.cursor++];
}

double next_step(double fallback) {
  Session& s = session();
  if (!s.playing || s.playback.frames.empty()) return fallback;
  // Past the end the last frame's step repeats: with 3 frames and the cursor at 3, index 2 is
  // used.
  size_t i = std::min(s.cursor, s.playback.frames.size() - 1);
  return s.playback.frames[i].dt;
}

uint64_t hash_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return 0;
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return in.bad() ? 0 : hash_bytes(bytes);
}

void prune(const std::string& dir, size_t keep) {
  std::error_code ec;
  std::vector<fs::path> files;
  for (const auto& e : fs::directory_iterator(dir, ec))
    if (e.is_regular_file(ec) && e.path().extension() == ".replay") files.push_back(e.path());
  if (files.size() <= keep) return;
  std::sort(files.begin(), files.end());
  // With 23 files and keep at 20, indexes 0 to 2 go, the oldest by name.
  for (size_t i = 0; i + keep < files.size(); ++i) fs::remove(files[i], ec);
}

}  // namespace tf::replay
