#include "app/options.h"

#include <CLI/CLI.hpp>
#include <charconv>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>

#include "app/batch.h"
#include "app/script_file.h"
#include "app/shown_text.h"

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

// An option whose value is read after parsing: its text, and whether it was given.
struct Given {
  std::string text;
  CLI::Option* option = nullptr;
  bool present() const { return option->count() > 0; }
};

// The command line being read: the parser, the settings it fills and the values read after it.
// Numbers are taken as text and read here as plain decimals, so "0x5", "-1" or a value past
// the type's range is an error rather than something else in disguise.
struct CommandLine {
  CommandLine(CLI::App& cli, EngineConfig& engine, AppOptions& app) : cli(cli), engine(engine), app(app) {}
  CLI::App& cli;
  EngineConfig& engine;
  AppOptions& app;
  Given level, tank, fps, seed, max_seconds, window, fps_cap, memory_mb, battles;
  CLI::Option* data_dir = nullptr;
  std::string log_level = "warning";
};

// What to run and how: scripts, the first scene, the battle and the simulated clock.
void add_run_options(CommandLine& c) {
  CLI::App& cli = c.cli;
  cli.set_version_flag("--version", std::string("tankfront ") + TF_VERSION);
  cli.add_flag("--headless", c.engine.headless, "Run without a window or audio device");
  cli.add_option("--exec", c.app.exec,
                 "Run a console script (up to 16; - reads standard input; each at most 8 MB, 1000000 lines, "
                 "lines up to 64 KB)")
      ->expected(1)
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
  cli.add_option("--scene", c.app.scene, "First scene, by name or index (up to 64 bytes; default 0)");
  c.level.option = cli.add_option("--level", c.level.text, "Start the battle at level N (1-11)");
  cli.add_option("--level-file", c.app.level_file,
                 "Play the level in FILE (a level of your own or a copy of one; docs/LEVELS.md), at most 4 MB; "
                 "nothing is paid, unlocked or stored");
  c.tank.option = cli.add_option("--tank", c.tank.text, "Start the battle with garage tank T (1-10)");
  cli.add_flag("--autoplay", c.app.autoplay, "The bot plays one battle and prints a result line");
  cli.add_flag("--skip-intro", c.app.skip_intro, "Start battles without the level intro");
  cli.add_option("--replay", c.app.replay_file,
                 "Play back a recorded battle (a file from the data folder's replays folder); it ends with the "
                 "recording's result line");
  c.fps.option = cli.add_option("--fps", c.fps.text, "Frames per simulated second when headless (1-1000, default 60)");
  c.seed.option = cli.add_option("--seed", c.seed.text,
                                 "Seed of the random generator, 0-18446744073709551615 (default: random, logged)");
  c.max_seconds.option =
      cli.add_option("--max-seconds", c.max_seconds.text,
                     "End a run after S simulated seconds (above 0; default: no limit, 600 with --autoplay)");
}

// Many battles in one process (app/batch.h).
void add_batch_options(CommandLine& c) {
  c.battles.option = c.cli.add_option("--battles", c.battles.text,
                                      "With --autoplay: play N battles in this process (1-1000000; seed S, S+1, ...)");
  c.cli.add_option("--batch", c.app.batch_file,
                   "Play the battles listed in FILE, one 'LEVEL TANK [SEED]' a line (at most 32 MB, 1000000 lines, "
                   "lines up to 4 KB)");
}

// The machine the game runs on: sound, folders, window, detail, log and what the game is told.
void add_system_options(CommandLine& c) {
  CLI::App& cli = c.cli;
  EngineConfig& engine = c.engine;
  cli.add_flag("--mute", engine.mute, "Play no sound");
  c.data_dir = cli.add_option("--data-dir", engine.data_dir, "Folder of the preference store and the log");
  c.window.option = cli.add_option("--window", c.window.text, "Window size WxH (64-16384 each, default 1280x720)");
  cli.add_flag("--fullscreen", engine.fullscreen, "Start in fullscreen (F11 toggles)");
  c.fps_cap.option = cli.add_option("--fps-cap", c.fps_cap.text, "Cap the windowed frame rate (0-1000; 0: vsync only)");
  cli.add_option("--quality", engine.quality, "Rendering detail")->check(CLI::IsMember({"low", "medium", "high"}));
  cli.add_option("--log-level", c.log_level, "Lowest level the terminal shows: info, warning (default) or error; the log file keeps every line")
      ->check(CLI::IsMember({"info", "warning", "error"}));
  c.memory_mb.option =
      cli.add_option("--memory-mb", c.memory_mb.text,
                     "System memory reported to the game, in MB (1-1073741824; default: the OS's)");
  cli.add_option("--write-icon", c.app.icon_file, "Write the game's icon (a 256x256 PNG) to FILE and stop");
  cli.add_flag("--offline", engine.offline, "Report the network as not reachable");
  cli.add_option("--ads", engine.ads, "Ad networks: sim (simulated, default), test (simulated, short delays) or off")
      ->check(CLI::IsMember({"sim", "test", "off"}));
}

// -1 to go on; 0 after --help or --version; 2 after an error in the command line's form.
int parse_command_line(CLI::App& cli, int argc, char** argv) {
  try {
    cli.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    std::cout << cli.help();
    return 0;
  } catch (const CLI::CallForVersion& e) {
    std::cout << e.what() << "\n";
    return 0;
  } catch (const CLI::ParseError& e) {
    // The parser's message quotes what was given as it was given.
    std::cerr << "tankfront: " << shown(e.what(), 1024) << "\n\n" << cli.help();
    return 2;
  }
  return -1;
}

// Reads a given option as a whole number in [lo, hi] into `out`; false, with "`wants`, not
// 'TEXT'" printed, when it is not one. An option not given leaves `out` as it is.
template <typename T, typename Out>
bool take_whole_number(const Given& given, T lo, T hi, const char* wants, Out& out) {
  if (!given.present()) return true;
  auto v = whole_number<T>(given.text, lo, hi);
  if (!v) {
    usage_error(std::string(wants) + ", not '" + shown(given.text) + "'");
    return false;
  }
  out = *v;
  return true;
}

bool take_max_seconds(CommandLine& c) {
  if (!c.max_seconds.present()) return true;
  if (!parse_seconds(c.max_seconds.text, c.engine.max_seconds)) {
    usage_error("--max-seconds wants a number of seconds above 0 and at most 1e9, not '" + shown(c.max_seconds.text) +
                "' (leave it out for no limit)");
    return false;
  }
  c.app.max_seconds_given = true;
  return true;
}

// The numbers, in the order they are checked: the first bad one is the one reported.
int take_numbers(CommandLine& c) {
  const bool ok =
      take_whole_number<int>(c.level, 1, 11, "--level wants a level from 1 to 11", c.app.level) &&
      take_whole_number<int>(c.tank, 1, 10, "--tank wants a tank from 1 to 10", c.app.tank) &&
      take_whole_number<int>(c.fps, 1, 1000, "--fps wants a whole number from 1 to 1000", c.engine.fps) &&
      take_whole_number<uint64_t>(c.seed, 0, UINT64_MAX,
                                  "--seed wants a whole number from 0 to 18446744073709551615", c.engine.seed) &&
      take_max_seconds(c) &&
      take_whole_number<int>(c.fps_cap, 0, 1000, "--fps-cap wants a whole number from 0 to 1000", c.engine.fps_cap) &&
      take_whole_number<int>(c.memory_mb, 1, 1 << 30, "--memory-mb wants a whole number of MB from 1 to 1073741824",
                             c.engine.memory_mb) &&
      take_whole_number<int>(c.battles, 1, kMaxBattles, "--battles wants a whole number from 1 to 1000000",
                             c.app.battles);
  return ok ? -1 : 2;
}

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
  if (!app.level_file.empty() && (app.battles > 0 || !app.batch_file.empty() || app.level > 0))
    return usage_error("--level-file plays its own level: no --level, --battles or --batch with it");
  if (!app.replay_file.empty() && (app.autoplay || app.battles > 0 || !app.batch_file.empty() || app.level > 0 ||
                                   app.tank > 0 || !app.level_file.empty() || app.skip_intro))
    return usage_error("--replay plays the recorded battle: no --autoplay, --level, --tank, --level-file, "
                       "--skip-intro, --battles or --batch with it");
  if (!app.batch_file.empty()) app.autoplay = true;
  return -1;
}

int take_window(CommandLine& c) {
  if (!c.window.present()) return -1;
  int w = 0, h = 0;
  if (!parse_window(c.window.text, w, h))
    return usage_error("--window wants WxH with each side from 64 to 16384, for example 1280x720, not '" +
                       shown(c.window.text) + "'");
  c.engine.window_width = w;
  c.engine.window_height = h;
  return -1;
}

// A file or folder name past kMaxNameBytes (no system takes a longer path) is refused.
int check_name_length(const char* option, const std::string& name) {
  if (name.size() <= kMaxNameBytes) return -1;
  return usage_error(std::string(option) + " wants a name of at most " + std::to_string(kMaxNameBytes) +
                     " bytes, not one of " + std::to_string(name.size()) + " ('" + shown(name) + "')");
}

// The game writes its store and log in the data folder, so it wants one of its own.
int check_data_dir(const CommandLine& c) {
  if (!c.data_dir->count()) return -1;
  const std::string& dir = c.engine.data_dir;
  if (dir.empty()) return usage_error("--data-dir wants a folder, not an empty name");
  if (int code = check_name_length("--data-dir", dir); code >= 0) return code;
  std::error_code ec;
  auto absolute = std::filesystem::absolute(dir, ec).lexically_normal();
  if (!ec && absolute == absolute.root_path())
    return usage_error("--data-dir '" + shown(dir) +
                       "' is the root folder; give the game a folder of its own, for example /tmp/tankfront");
  return -1;
}

// The names given: at most kMaxScripts scripts, every file name within kMaxNameBytes, and the
// scene's within kMaxSceneBytes.
int check_names(const AppOptions& app) {
  if (app.exec.size() > kMaxScripts)
    return usage_error("--exec takes at most " + std::to_string(kMaxScripts) + " scripts, not " +
                       std::to_string(app.exec.size()));
  for (const std::string& path : app.exec)
    if (int code = check_name_length("--exec", path); code >= 0) return code;
  if (int code = check_name_length("--batch", app.batch_file); code >= 0) return code;
  if (int code = check_name_length("--level-file", app.level_file); code >= 0) return code;
  if (int code = check_name_length("--write-icon", app.icon_file); code >= 0) return code;
  if (app.scene.size() > kMaxSceneBytes)
    return usage_error("--scene wants a scene name or index of at most " + std::to_string(kMaxSceneBytes) +
                       " bytes, not '" + shown(app.scene) + "' (" + std::to_string(app.scene.size()) + " bytes)");
  return -1;
}

}  // namespace

int parse_options(int argc, char** argv, EngineConfig& engine, AppOptions& app) {
  CLI::App cli{"tankfront: a 3D tank battle game", "tankfront"};
  cli.footer("File and folder names: up to " + std::to_string(kMaxNameBytes) + " bytes.");
  CommandLine c(cli, engine, app);
  add_run_options(c);
  add_batch_options(c);
  add_system_options(c);
  if (int code = parse_command_line(cli, argc, argv); code >= 0) return code;
  if (int code = take_numbers(c); code >= 0) return code;
  if (int code = check_batch_options(app); code >= 0) return code;
  if (int code = take_window(c); code >= 0) return code;
  if (int code = check_data_dir(c); code >= 0) return code;
  if (int code = check_names(app); code >= 0) return code;
  parse_log_level(c.log_level, engine.log_level);
  return -1;
}

}  // namespace tf
