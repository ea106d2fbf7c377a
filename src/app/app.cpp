#include "app/app.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "app/batch.h"
#include "app/demo_folder.h"
#include "app/desktop_icon.h"
#include "app/options.h"
#include "app/script_file.h"
#include "app/shown_text.h"
#include "engine/console/console.h"
#include "engine/core/data_dir.h"
#include "engine/core/log.h"
#include "engine/prefs/prefs.h"
#include "engine/platform/display.h"
#include "engine/services/application.h"
#include "engine/services/log_file.h"
#include "engine/setup.h"
#include "game/content/game_textures.h"
#include "game/core/identifiers.h"
#include "game/core/progress_steps.h"
#include "game/menus/tank_selection.h"
#include "game/replay/recorder.h"
#include "game/settings/settings.h"
#include "scenes/battle/autoplay_bot.h"
#include "scenes/battle/battle_scene.h"
#include "scenes/battle/refused_level.h"
#include "scenes/common/ad_creatives.h"
#include "scenes/common/custom_level.h"
#include "scenes/scene_list.h"

namespace tf {

namespace {

volatile std::sig_atomic_t g_stop = 0;
void on_signal(int) { g_stop = 1; }

// --battles N or --batch FILE: the bot battles to play in this process, none when neither is
// given. The batch file is read before anything starts, so one refused stops the run at once
// (false, with the message printed).
bool plan_battles(const EngineConfig& config, const AppOptions& app, std::vector<BattleEntry>& battles) {
  if (app.battles > 0) battles = repeated_battles(app.battles, app.level, app.tank, config.seed);
  if (app.batch_file.empty()) return true;
  std::string error;
  auto read = read_batch_file(app.batch_file, error);
  if (!read) {
    std::fprintf(stderr, "tankfront: --batch: %s\n", error.c_str());
    return false;
  }
  battles = std::move(*read);
  return true;
}

// Many bot battles in this process, each with 600 simulated seconds unless --max-seconds says.
int run_batch(EngineConfig& config, const AppOptions& app, const std::vector<BattleEntry>& battles) {
  if (!app.max_seconds_given) config.max_seconds = 600;
  return run_battles(config, battles, app.skip_intro);
}

// Every script is read before the game starts, so one that cannot be read stops it at once
// (false, with the message printed).
bool read_scripts(const std::vector<std::string>& paths, std::vector<std::pair<std::string, std::string>>& scripts) {
  for (const auto& path : paths) {
    std::string text, error;
    if (!read_script(path, text, error)) {
      std::fprintf(stderr, "tankfront: --exec %s: %s\n", shown(path, kMaxNameBytes).c_str(), error.c_str());
      return false;
    }
    scripts.emplace_back(path == "-" ? "<stdin>" : path, std::move(text));
  }
  return true;
}

// --write-icon: the desktop icon and nothing else (0, or 1 with the reason printed).
int write_icon(const std::string& path) {
  constexpr int kIconSize = 256;
  std::string error;
  if (write_desktop_icon(path, kIconSize, error)) return 0;
  std::fprintf(stderr, "tankfront: --write-icon: %s\n", shown(error, kMaxNameBytes + 64).c_str());
  return 1;
}

// A run with nothing asked for but the game itself (no script, scene or time limit).
bool plain_run(const AppOptions& app) { return app.exec.empty() && app.scene.empty() && !app.max_seconds_given; }

// A bot battle on the machine's own data folder (--autoplay, --battles or --batch without
// --data-dir, or a plain run with no display, which the bot plays) plays in a fresh folder
// instead, so the bot's win never reaches the player's profile. False when that folder cannot
// be made (with the message printed).
bool settle_demo_folder(EngineConfig& config, const AppOptions& app, DemoFolder& demo) {
  if (!config.data_dir.empty()) return true;
  std::string no_display;
  bool bot = app.autoplay || (plain_run(app) && !config.headless && !display_available(no_display));
  if (!bot) return true;
  std::string reason;
  if (!demo.make(reason)) {
    std::fprintf(stderr, "tankfront: no folder for the demo battle (%s); --data-dir names one\n", reason.c_str());
    return false;
  }
  config.data_dir = demo.path();
  std::fprintf(stderr, "tankfront: demo battle in a fresh folder, %s; the player's profile is left alone\n",
               demo.path().c_str());
  return true;
}

// The one start line the terminal shows: where every line of the run goes.
void announce_log_file(const EngineConfig& config) {
  std::string dir = resolve_data_dir(config.data_dir);
  if (dir.empty()) return;
  std::fprintf(stderr, "tankfront: log file %s/%s (--log-level info shows its lines here too)\n", dir.c_str(),
               LogFile::kFileName);
}

// With no display and nothing else asked for, the bot plays one battle; the battle is told
// whether the bot plays and whether the intro is skipped.
void settle_autoplay(EngineConfig& config, AppOptions& app) {
  if (!config.headless_reason.empty() && plain_run(app)) app.autoplay = true;
  if (!config.headless_reason.empty())
    std::fprintf(stderr, "tankfront: %s, running headless%s.\n", config.headless_reason.c_str(),
                 app.autoplay ? " with the autoplay bot" : "");
  if (app.autoplay) {
    battle_options().autoplay = true;
    if (!app.max_seconds_given) config.max_seconds = 600;
  }
  battle_options().skip_intro = app.skip_intro;
}

// The console gets every module's commands and the scripts, and runs at the start of each frame;
// then a setting changed by anything (a screen, a script) reaches the engine in the same frame.
void attach_console(World& world, Console& console, const std::vector<std::pair<std::string, std::string>>& scripts) {
  for (auto& m : world.modules()) m->register_commands(console);
  for (auto& [name, text] : scripts) console.add_script_text(name, text);
  world.on_frame_start = [&console](World& w) {
    console.update();
    settings::refresh_engine_settings(w);
  };
}

// The options that fix a stored setting for this run only (given as "--quality high" or
// "--quality=high").
settings::RunOverrides run_overrides_of(int argc, char** argv) {
  auto given = [&](std::string_view option) {
    for (int i = 1; i < argc; ++i) {
      std::string_view a = argv[i];
      if (a == option || (a.starts_with(option) && a.size() > option.size() && a[option.size()] == '=')) return true;
    }
    return false;
  };
  settings::RunOverrides run;
  run.quality = given("--quality");
  run.window = given("--window") || given("--fullscreen");
  run.fps_cap = given("--fps-cap");
  run.mute = given("--mute");
  return run;
}

// --level / --tank start the battle directly, with the choices stored as the menus would.
// Returns the first scene, or nothing (with the message printed) when --scene names none.
const SceneInfo* choose_first_scene(World& world, const AppOptions& app) {
  std::string first_scene = app.scene.empty() ? "0" : app.scene;
  if (app.level > 0 || app.tank > 0 || app.autoplay || !app.level_file.empty()) {
    if (app.level > 0) progress::save(prefs(world), progress::setting(keys::CurrentLevels, app.level - 1));
    if (app.tank > 0) TankSelection::countingR = app.tank - 1;
    if (app.scene.empty()) first_scene = std::to_string(scenes::kBattleIndex);
  }
  const SceneInfo* first = world.scenes().resolve(first_scene);
  if (!first) std::fprintf(stderr, "tankfront: no scene '%s'\n", shown(app.scene).c_str());
  return first;
}

// Frames until the game quits, a signal comes, the scripts are done (headless) or the time is up.
// Headless frames are fixed steps; windowed ones last as long as they took.
void run_frames(World& world, const Console& console, const EngineConfig& config) {
  using Clock = std::chrono::steady_clock;
  const double step = 1.0 / config.fps;
  auto last = Clock::now();
  const auto start = last;
  double played = 0;
  while (!world.quit_requested() && !g_stop) {
    // A playback steps with the recorded time steps, in a window too, where it keeps the
    // recording's pace (a fast machine does not play it faster than the clock).
    double dt = replay::next_step(step);
    if (!config.headless && replay::session().playing) {
      played += dt;
      std::this_thread::sleep_until(start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(played)));
    } else if (!config.headless) {
      auto now = Clock::now();
      dt = std::chrono::duration<double>(now - last).count();
      last = now;
    }
    world.run_frame(dt);
    if (world.quit_requested()) break;
    if (config.headless && console.has_scripts() && console.scripts_finished()) break;
    if (config.max_seconds > 0 && world.time().real_time + 1e-9 >= config.max_seconds) break;
  }
}

// The hash of the bytes of the level file the battle plays (0 when it cannot be read).
uint64_t level_file_hash(const AppOptions& app, int level) {
  return app.level_file.empty() ? AutoplayBot::builtin_level_hash(level) : replay::hash_file(app.level_file);
}

// --replay: the recorded battle's level, tank, seed and settings become the run's, the bot's
// brain is off and the frames are played from the file. False (with the reader's line printed)
// for a file refused or made on another level file.
bool settle_replay(EngineConfig& config, AppOptions& app) {
  replay::Session& s = replay::session();
  s.base.game_version = TF_VERSION;
  if (app.replay_file.empty()) return true;
  std::string error;
  if (!replay::load_playback(app.replay_file, TF_VERSION, error)) {
    std::fprintf(stderr, "tankfront: %s\n", shown(error, 8192).c_str());
    return false;
  }
  const replay::Header& h = s.playback.header;
  if (h.level < 1 || h.level > 11 || h.tank < 0 || h.tank > 9) {
    std::fprintf(stderr, "tankfront: %s: a battle on a level of the player's own cannot be played back\n",
                 shown(app.replay_file, 8192).c_str());
    return false;
  }
  if (level_file_hash(app, h.level) != h.level_hash) {
    std::fprintf(stderr, "tankfront: %s: recorded on another version of level %d\n",
                 shown(app.replay_file, 8192).c_str(), h.level);
    return false;
  }
  // A playback never touches the player's profile: it plays in a fresh folder.
  config.data_dir.clear();
  app.level = h.level;
  app.tank = h.tank + 1;
  app.autoplay = true;
  config.seed = h.seed;
  for (const auto& [name, value] : h.settings)
    if (name == "skip_intro") app.skip_intro = value != 0;
  return true;
}

// What a new recording's header carries from the run: the seed, the settings and the folder.
void settle_recording(const EngineConfig& config, const AppOptions& app) {
  replay::start_run(config.seed.value_or(0), app.skip_intro, config.data_dir);
  if (!app.level_file.empty()) replay::session().own_level_hash = level_file_hash(app, 0);
}

// The run's exit code; the engine is shut down and the log written out.
int finish_run(World& world, const Console& console, const AppOptions& app) {
  int exit_code = console.failed() ? 1 : world.quit_code();
  // A refused level has ended the run with its own message and code, not a battle's result; so
  // has a lost window (its line said so: the battle did not run out of time).
  bool refused = !refused_level_message().empty();
  bool lost = application(world).window_lost();
  if (lost && !console.failed()) exit_code = kWindowLostExitCode;
  if (app.autoplay && !console.failed() && !refused && !lost && !AutoplayBot::finished())
    exit_code = AutoplayBot::report_timeout(world);
  world.shutdown();
  log().flush();
  return exit_code;
}

}  // namespace

int run_app(int argc, char** argv) {
  EngineConfig config;
  AppOptions app;
  int code = parse_options(argc, argv, config, app);
  if (code >= 0) return code;
  // Before anything logs (the window opens before the log file): the terminal's level.
  log().set_terminal_level(config.log_level);
  if (!app.icon_file.empty()) return write_icon(app.icon_file);
  std::vector<BattleEntry> battles;
  if (!settle_replay(config, app)) return 2;
  if (!plan_battles(config, app, battles)) return 2;
  // The menus' and the battle HUD's portraits are painted on a worker while the engine starts
  // (a run without a window shows none).
  PortraitsAhead portraits(!config.headless);
  std::vector<std::pair<std::string, std::string>> scripts;
  if (!read_scripts(app.exec, scripts)) return 2;
  DemoFolder demo;
  if (!settle_demo_folder(config, app, demo)) return 2;
  announce_log_file(config);

  if (!battles.empty()) {
    int exit_code = run_batch(config, app, battles);
    demo.finish(exit_code);
    return exit_code;
  }

  std::signal(SIGINT, on_signal);
  std::signal(SIGTERM, on_signal);

  std::unique_ptr<World> world = create_engine(config);
  settle_autoplay(config, app);
  // A window that could not open has made a plain run the bot's battle: it plays in a fresh
  // folder too, in an engine started again on it.
  if (app.autoplay && config.data_dir.empty()) {
    world->shutdown();
    world.reset();
    if (!settle_demo_folder(config, app, demo)) return 2;
    announce_log_file(config);
    world = create_engine(config);
  }
  settle_recording(config, app);
  log_info("tankfront ", TF_VERSION, " seed ", *config.seed, config.headless ? " (headless)" : "");

  // The player's cash is never negative: a stored negative value reads 0, with one warning.
  prefs(*world).set_floor(keys::KillPrice, 0);
  // The player's settings, as stored, before the first scene: the window, quality and volumes.
  settings::set_run_overrides(run_overrides_of(argc, argv));
  settings::apply_engine_settings(*world);
  register_scenes(world->scenes());
  install_ad_creatives(*world);
  Console console(*world);
  attach_console(*world, console, scripts);
  // --level-file: the loader's refusal ends the run before any battle frame.
  std::string level_error;
  if (!app.level_file.empty() && !play_level_file(app.level_file, level_error)) {
    std::fprintf(stderr, "tankfront: --level-file: %s\n", shown(level_error, 8192).c_str());
    world->shutdown();
    return kRefusedLevelExitCode;
  }
  const SceneInfo* first = choose_first_scene(*world, app);
  if (!first) return 2;
  world->load_scene_now(first->index);

  run_frames(*world, console, config);
  int exit_code = finish_run(*world, console, app);
  demo.finish(exit_code);
  return exit_code;
}

}  // namespace tf
