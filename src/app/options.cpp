/*
 * Turns the command line into engine and app settings, answering bad input with a message and exit
 * code 2. CLI11 splits the arguments, sets flags and checks words against fixed lists. Numbers
 * other than the battle count stay text until that parse is over, and strict helpers then read
 * them. Values are converted only for options that were given, so the defaults in the two structs
 * stand for the rest. The first failed check returns at once, when settings accepted before it are
 * already written.
 */
#include "app/options.h"

#include <CLI/CLI.hpp>
#include <charconv>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>

namespace tf {

namespace {

// A plain decimal whole number (digits only: no sign, no base prefix, no spaces) within [lo, hi].
template <typename T>
std::optional<T> whole_number(const std::string& text, T lo, T hi) {
  // The largest 64-bit value has 20 digits, so longer text is refused at once, even when the extra
  // digits are leading zeros.
  if (text.empty() || text.size() > 20) return std::nullopt;
  // from_chars would take a leading minus for a signed type; this loop refuses it first.
  for (char c : text)
    if (c < '0' || c > '9') return std::nullopt;
  T value{};
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // A value too large for T shows up in ec, not as a wrapped number: "99999999999" read as an int
  // fails here.
  if (ec != std::errc() || end != text.data() + text.size() || value < lo || value > hi) return std::nullopt;
  return value;
}

// "WxH" with both sides plain decimals.
bool parse_window(const std::string& text, int& w, int& h) {
  // "1280x720" splits at index 4 into "1280" and "720". In "1x2x3" the second x stays in the right
  // part and fails its digit test, and a missing side fails as empty text. The outputs are written
  // only when both sides pass.
  size_t x = text.find_first_of("xX");
  if (x == std::string::npos) return false;
  auto a = whole_number<int>(text.substr(0, x), 64, 16384);
  auto b = whole_number<int>(text.substr(x + 1), 64, 16384);
  if (!a || !b) return false;
  w = *a;
  h = *b;
  return true;
}

// A number of seconds: finite and above 0.
bool parse_seconds(const std::string& text, double& out) {
  if (text.empty()) return false;
  char* end = nullptr;
  // strtod sets errno on a range error but doesn't clear it on success, so a value left by an
  // earlier call would refuse good input.
  errno = 0;
  double v = std::strtod(text.c_str(), &end);
  // The end test refuses "10s", and errno catches "1e999". strtod also reads "inf" and "nan"; a
  // NaN would pass both comparisons, so isfinite has to stop it.
  if (errno != 0 || end != text.c_str() + text.size() || !std::isfinite(v) || v <= 0 || v > 1e9) return false;
  out = v;
  return true;
}

// Returning the code lets a caller print and leave in one statement.
int usage_error(const std::string& message) {
  std::cerr << "tankfront: " << message << "\n";
  return 2;
}

// Many battles in one process (app/batch.h).
void add_batch_options(CLI::App& cli, AppOptions& app) {
  // The range starts at 1, so a count of 0 later means that the option was not given.
  cli.add_option("--battles", app.battles, "With --autoplay: play N battles in this process (seed S, S+1, ...)")
      ->check(CLI::Range(1, 1000000));
  cli.add_option("--batch", app.batch_file, "Play the battles listed in FILE, one 'LEVEL TANK [SEED]' a line");
}

// Runs after the whole command line is parsed, since these options may come in any order. Returns
// -1 to go on. --batch needs no --autoplay beside it and switches it on itself, which is why the
// test above it covers only --battles.
int check_batch_options(AppOptions& app) {
  if (app.battles > 0 && !app.autoplay) {
    std::cerr << "tankfront: --battles goes with --autoplay\n";
    return 2;
  }
  if (app.battles > 0 && !app.batch_file.empty()) {
    std::cerr << "tankfront: --battles and --batch cannot be used together\n";
    return 2;
  }
  if ((app.battles > 0 || !app.batch_file.empty()) && (!app.exec.empty() || !app.scene.empty())) {
    std::cerr << "tankfront: --battles and --batch run bot battles only (no --exec or --scene)\n";
    return 2;
  }
  if (!app.batch_file.empty()) app.autoplay = true;
  return -1;
}

}  // namespace

int parse_options(int argc, char** argv, EngineConfig& engine, AppOptions& app) {
  CLI::App cli{"tankfront: a 3D tank battle game", "tankfront"};
  cli.set_version_flag("--version", std::string("tankfront ") + TF_VERSION);
  cli.add_flag("--headless", engine.headless, "Run without a window or audio device");
  // A vector option would otherwise take several following words. With one value per use and
  // TakeAll, "--exec a --exec b" gives a, then b.
  cli.add_option("--exec", app.exec, "Run a console script (repeatable; - reads standard input)")
      ->expected(1)
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
  cli.add_option("--scene", app.scene, "First scene, by name or index (default 0)");
  // Numbers are taken as text and read here as plain decimals, so "0x5", "-1" or a value past
  // the type's range is an error rather than something else in disguise.
  std::string level, tank, fps, seed, max_seconds, fps_cap, memory_mb;
  // The option pointers are kept for count(), which tells a given value from a default; --seed 0
  // is a real choice.
  auto* level_opt = cli.add_option("--level", level, "Start the battle at level N (1-11)");
  auto* tank_opt = cli.add_option("--tank", tank, "Start the battle with garage tank T (1-10)");
  cli.add_flag("--autoplay", app.autoplay, "The bot plays one battle and prints a result line");
  cli.add_flag("--skip-intro", app.skip_intro, "Start battles without the level intro");
  auto* fps_opt = cli.add_option("--fps", fps, "Frames per simulated second when headless (1-1000, default 60)");
  auto* seed_opt = cli.add_option("--seed", seed, "Seed of the random generator, 0-18446744073709551615 (default: random, logged)");
  auto* max_opt = cli.add_option("--max-seconds", max_seconds,
                                 "End a run after S simulated seconds (above 0; default: no limit, 600 with --autoplay)");
  add_batch_options(cli, app);
  cli.add_flag("--mute", engine.mute, "Play no sound");
  auto* dir_opt = cli.add_option("--data-dir", engine.data_dir, "Folder of the preference store and the log");
  std::string window;
  auto* window_opt = cli.add_option("--window", window, "Window size WxH (64-16384 each, default 1280x720)");
  cli.add_flag("--fullscreen", engine.fullscreen, "Start in fullscreen (F11 toggles)");
  auto* cap_opt = cli.add_option("--fps-cap", fps_cap, "Cap the windowed frame rate (0-1000; 0: vsync only)");
  cli.add_option("--quality", engine.quality, "Rendering detail")->check(CLI::IsMember({"low", "medium", "high"}));
  std::string log_level = "info";
  cli.add_option("--log-level", log_level, "Lowest level logged: info, warning or error")
      ->check(CLI::IsMember({"info", "warning", "error"}));
  auto* memory_opt =
      cli.add_option("--memory-mb", memory_mb, "System memory reported to the game, in MB (default: the OS's)");
  cli.add_flag("--offline", engine.offline, "Report the network as not reachable");
  cli.add_option("--ads", engine.ads, "Ad networks: sim (simulated, default), test (simulated, short delays) or off")
      ->check(CLI::IsMember({"sim", "test", "off"}));
  try {
    cli.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    std::cout << cli.help();
    return 0;
  } catch (const CLI::CallForVersion& e) {
    std::cout << e.what() << "\n";
    return 0;
  } catch (const CLI::ParseError& e) {
    std::cerr << "tankfront: " << e.what() << "\n\n" << cli.help();
    return 2;
  }
  if (level_opt->count()) {
    auto v = whole_number<int>(level, 1, 11);
    if (!v) return usage_error("--level wants a level from 1 to 11, not '" + level + "'");
    app.level = *v;
  }
  if (tank_opt->count()) {
    auto v = whole_number<int>(tank, 1, 10);
    if (!v) return usage_error("--tank wants a tank from 1 to 10, not '" + tank + "'");
    app.tank = *v;
  }
  if (fps_opt->count()) {
    auto v = whole_number<int>(fps, 1, 1000);
    if (!v) return usage_error("--fps wants a whole number from 1 to 1000, not '" + fps + "'");
    engine.fps = *v;
  }
  if (seed_opt->count()) {
    // The bounds span the whole type, so overflow is what refuses 18446744073709551616, which has
    // 20 digits and passes the length test.
    auto v = whole_number<uint64_t>(seed, 0, UINT64_MAX);
    if (!v) return usage_error("--seed wants a whole number from 0 to 18446744073709551615, not '" + seed + "'");
    engine.seed = *v;
  }
  if (max_opt->count()) {
    if (!parse_seconds(max_seconds, engine.max_seconds))
      return usage_error("--max-seconds wants a number of seconds above 0 and at most 1e9, not '" + max_seconds +
                         "' (leave it out for no limit)");
    // run_app and its batch path read this flag to decide whether their own 600-second limit
    // applies.
    app.max_seconds_given = true;
  }
  if (cap_opt->count()) {
    auto v = whole_number<int>(fps_cap, 0, 1000);
    if (!v) return usage_error("--fps-cap wants a whole number from 0 to 1000, not '" + fps_cap + "'");
    engine.fps_cap = *v;
  }
  if (memory_opt->count()) {
    auto v = whole_number<int>(memory_mb, 1, 1 << 30);
    if (!v) return usage_error("--memory-mb wants a whole number of MB from 1 to 1073741824, not '" + memory_mb + "'");
    engine.memory_mb = *v;
  }
  if (int code = check_batch_options(app); code >= 0) return code;
  if (window_opt->count()) {
    int w = 0, h = 0;
    if (!parse_window(window, w, h))
      return usage_error("--window wants WxH with each side from 64 to 16384, for example 1280x720, not '" + window + "'");
    engine.window_width = w;
    engine.window_height = h;
  }
  if (dir_opt->count()) {
    if (engine.data_dir.empty()) return usage_error("--data-dir wants a folder, not an empty name");
    std::error_code ec;
    // Making the path absolute and normal catches other spellings of the root, such as "/tmp/..".
    // The result is used only for this test; data_dir keeps the text as typed.
    auto absolute = std::filesystem::absolute(engine.data_dir, ec).lexically_normal();
    if (!ec && absolute == absolute.root_path())
      return usage_error("--data-dir '" + engine.data_dir +
                         "' is the root folder; give the game a folder of its own, for example /tmp/tankfront");
  }
  // The option's own check has already limited log_level to the three names.
  parse_log_level(log_level, engine.log_level);
  return -1;
}

}  // namespace tf
