/*
 * Turns a batch text or a repeat count into a list of battles and plays them one after another in
 * this process. Parsing gives up at the first bad line and hands back no battles, so a faulty
 * batch never starts. Before each battle after the first, the preference store file is put back;
 * each battle then builds its own engine from a copy of the configuration, steps frames until
 * something ends it, and shuts the engine down. The frame loop and the battle loop watch the same
 * signal flag, so one interrupt ends both.
 */
#include "app/batch.h"

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/shown_text.h"
#include "engine/console/console.h"
#include "engine/core/data_dir.h"
#include "engine/core/log.h"
#include "engine/prefs/pref_store.h"
#include "engine/prefs/prefs.h"
#include "engine/services/application.h"
#include "engine/setup.h"
#include "game/core/identifiers.h"
#include "game/core/progress_steps.h"
#include "game/menus/tank_selection.h"
#include "game/replay/recorder.h"
#include "scenes/battle/autoplay_bot.h"
#include "scenes/battle/battle_scene.h"
#include "scenes/battle/refused_level.h"
#include "scenes/game_statics.h"
#include "scenes/scene_list.h"

namespace tf {

namespace fs = std::filesystem;

namespace {

// Nothing sets this back to 0: once a signal has come, a further run_battles call in the same
// process plays no battle.
volatile std::sig_atomic_t g_batch_stop = 0;
void on_batch_signal(int) { g_batch_stop = 1; }

// The preference store file as it was before the first battle, put back before each next one.
class StoreSnapshot {
 public:
  // Read in binary so the bytes go back unchanged. With no file to open, existed_ stays false and
  // restore() deletes the store instead of writing an empty one.
  explicit StoreSnapshot(const std::string& dir) : file_((fs::path(dir) / PrefStore::kFileName).string()) {
    std::ifstream in(file_, std::ios::binary);
    if (!in) return;
    std::stringstream ss;
    ss << in.rdbuf();
    bytes_ = ss.str();
    existed_ = true;
  }
  bool restore(std::string& error) const {
    std::error_code ec;
    // These are the files SQLite keeps beside a database. Left from the last battle, they could be
    // applied to the restored bytes. An absent one is no error.
    for (const char* side : {"-journal", "-wal", "-shm"}) fs::remove(file_ + side, ec);
    if (!existed_) {
      fs::remove(file_, ec);
      if (ec) error = file_ + ": cannot be removed (" + ec.message() + ")";
      return !ec;
    }
    std::ofstream out(file_, std::ios::binary | std::ios::trunc);
    out.write(bytes_.data(), static_cast<std::streamsize>(bytes_.size()));
    // Closed before the test, so that a failure to flush the last buffered bytes, as on a full
    // disk, shows in the stream's state.
    out.close();
    if (!out) error = file_ + ": cannot be written back";
    return static_cast<bool>(out);
  }

 private:
  std::string file_;
  std::string bytes_;
  bool existed_ = false;
};

// One battle, as run_app runs a single --autoplay run.
int run_battle(EngineConfig config, const BattleEntry& entry, bool skip_intro, bool& window_lost) {
  reset_game_statics();
  if (entry.seed) config.seed = *entry.seed;
  else config.seed.reset();
  // This has to leave a seed in config when none was given, because the replay and the log line
  // below dereference it.
  std::unique_ptr<World> world = create_engine(config);
  battle_options().autoplay = true;
  battle_options().skip_intro = skip_intro;
  replay::start_run(*config.seed, skip_intro, config.data_dir);
  log_info("tankfront ", TF_VERSION, " seed ", *config.seed, config.headless ? " (headless)" : "");
  register_scenes(world->scenes());
  Console console(*world);
  for (auto& m : world->modules()) m->register_commands(console);
  // The callback refers to a local, so no frame may run after this function returns.
  world->on_frame_start = [&console](World&) { console.update(); };
  // Entries count from 1 and the values set here from 0: level 3 is saved as 2, tank 1 becomes 0.
  // An entry of 0 leaves the stored choice alone.
  if (entry.level > 0) progress::save(prefs(*world), progress::setting(keys::CurrentLevels, entry.level - 1));
  if (entry.tank > 0) TankSelection::countingR = entry.tank - 1;
  world->load_scene_now(scenes::kBattleIndex);
  const double step = 1.0 / config.fps;
  while (!world->quit_requested() && !g_batch_stop) {
    world->run_frame(step);
    if (world->quit_requested()) break;
    // The 1e-9 absorbs rounding in the accumulated time, so a total a hair under the limit does
    // not cost an extra frame. A limit of 0 means none.
    if (config.max_seconds > 0 && world->time().real_time + 1e-9 >= config.max_seconds) break;
  }
  int code = world->quit_code();
  // A refused level ends the battle with its own message and code, not a result line.
  // (The message stays for the process, so the battle's own exit code tells.)
  const bool refused = code == kRefusedLevelExitCode && !refused_level_message().empty();
  // A lost window has said so in its own line: the battle did not run out of time.
  window_lost = application(*world).window_lost();
  // The order sets the priority: a lost window replaces any code, a refused level keeps its own,
  // and otherwise an unfinished bot is reported as timed out. A battle stopped by a signal can
  // take that last path too. The report needs the world, so it comes before shutdown.
  if (window_lost) code = kWindowLostExitCode;
  else if (!refused && !AutoplayBot::finished()) code = AutoplayBot::report_timeout(*world);
  world->shutdown();
  log().flush();
  return code;
}

}  // namespace

namespace {

// A seed as written: digits of a whole number that fits 64 bits, no sign.
std::optional<uint64_t> parse_seed(const std::string& text) {
  size_t used = 0;
  // The minus is refused here because stoull accepts it and would turn -1 into the largest 64-bit
  // value.
  bool ok = !text.empty() && text[0] != '-';
  uint64_t seed = 0;
  try {
    seed = ok ? std::stoull(text, &used) : 0;
  } catch (const std::exception&) {
    ok = false;
  }
  // stoull stops at the first character that is no digit, so "12x" gives used = 2 against a length
  // of 3 and is refused.
  if (!ok || used != text.size()) return std::nullopt;
  return seed;
}

// One "LEVEL TANK [SEED]" line; on error returns nothing and sets `error` to `where` + what.
std::optional<BattleEntry> parse_battle_line(const std::string& line, const std::string& where, std::string& error) {
  std::istringstream words(line);
  // Wider than int, so a level of 5000000000 still parses and gets the range message.
  long long level = 0, tank = 0;
  std::string seed_text, extra;
  if (!(words >> level >> tank)) {
    error = where + "wants LEVEL TANK [SEED]";
    return std::nullopt;
  }
  BattleEntry b;
  if (level < 1 || level > 11) {
    error = where + "level " + std::to_string(level) + " is not in 1-11";
    return std::nullopt;
  }
  if (tank < 1 || tank > 10) {
    error = where + "tank " + std::to_string(tank) + " is not in 1-10";
    return std::nullopt;
  }
  b.level = static_cast<int>(level);
  b.tank = static_cast<int>(tank);
  // Taken as text so that "7x" is refused whole; reading a number would accept the 7 and leave the
  // x behind.
  if (words >> seed_text) {
    b.seed = parse_seed(seed_text);
    if (!b.seed) {
      error = where + "seed '" + shown(seed_text) + "' is not a whole number";
      return std::nullopt;
    }
  }
  if (words >> extra) {
    error = where + "unexpected '" + shown(extra) + "' after the seed";
    return std::nullopt;
  }
  return b;
}

}  // namespace

std::optional<std::vector<BattleEntry>> parse_batch(const std::string& text, const std::string& file,
                                                   std::string& error) {
  std::vector<BattleEntry> out;
  const std::string name = shown(file, kMaxNameBytes);
  std::istringstream lines(text);
  std::string line;
  // Skipped lines are counted too, so an error gives the line number an editor shows.
  for (size_t number = 1; std::getline(lines, line); ++number) {
    size_t start = line.find_first_not_of(" \t\r");
    if (start == std::string::npos || line[start] == '#') continue;
    auto battle = parse_battle_line(line, name + ":" + std::to_string(number) + ": ", error);
    if (!battle) return std::nullopt;
    out.push_back(*battle);
  }
  if (out.empty()) {
    error = name + ": names no battle";
    return std::nullopt;
  }
  return out;
}

std::optional<std::vector<BattleEntry>> read_batch_file(const std::string& path, std::string& error,
                                                        const TextLimits& limits) {
  std::string text;
  if (!read_bounded_file(path, limits, text, error)) {
    // Only the reader's errors lack the file name; parse_batch puts it in its own.
    error = shown(path, kMaxNameBytes) + ": " + error;
    return std::nullopt;
  }
  return parse_batch(text, path, error);
}

std::vector<BattleEntry> repeated_battles(int count, int level, int tank, std::optional<uint64_t> seed) {
  std::vector<BattleEntry> out;
  for (int i = 0; i < count; ++i) {
    BattleEntry b;
    b.level = level;
    b.tank = tank;
    // The sum is unsigned, so a seed at the very top wraps to 0 for the next battle.
    if (seed) b.seed = *seed + static_cast<uint64_t>(i);
    out.push_back(b);
  }
  return out;
}

int run_battles(const EngineConfig& config, const std::vector<BattleEntry>& battles, bool skip_intro) {
  std::signal(SIGINT, on_batch_signal);
  std::signal(SIGTERM, on_batch_signal);
  // Taken before any battle can change the store, which is why battle 0 needs no restore. Nothing
  // is restored after the last battle, so its changes stay.
  StoreSnapshot store(resolve_data_dir(config.data_dir));
  int result = 0;
  for (size_t i = 0; i < battles.size() && !g_batch_stop; ++i) {
    std::string error;
    // Without a restore the next battle would start from the previous one's progress, so the batch
    // ends with 1, whatever code was held so far.
    if (i > 0 && !store.restore(error)) {
      std::fprintf(stderr, "tankfront: batch: %s; stopping after %zu battles\n", error.c_str(), i);
      return 1;
    }
    bool window_lost = false;
    int code = run_battle(config, battles[i], skip_intro, window_lost);
    std::fflush(stdout);
    // Codes 0, 2, 0, 3 give 2; a failed battle does not stop the ones after it.
    if (code != 0 && result == 0) result = code;
    if (window_lost) break;  // no window to play the rest in
  }
  return result;
}

}  // namespace tf
