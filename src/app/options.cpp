#include "app/options.h"

#include <CLI/CLI.hpp>
#include <cstdio>
#include <iostream>

namespace tf {

namespace {

// Many battles in one process (app/batch.h).
void add_batch_options(CLI::App& cli, AppOptions& app) {
  cli.add_option("--battles", app.battles, "With --autoplay: play N battles in this process (seed S, S+1, ...)")
      ->check(CLI::Range(1, 1000000));
  cli.add_option("--batch", app.batch_file, "Play the battles listed in FILE, one 'LEVEL TANK [SEED]' a line");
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
  if (!app.batch_file.empty()) app.autoplay = true;
  return -1;
}

}  // namespace

int parse_options(int argc, char** argv, EngineConfig& engine, AppOptions& app) {
  CLI::App cli{"tankfront: a 3D tank battle game", "tankfront"};
  cli.set_version_flag("--version", std::string("tankfront ") + TF_VERSION);
  cli.add_flag("--headless", engine.headless, "Run without a window or audio device");
  cli.add_option("--exec", app.exec, "Run a console script (repeatable; - reads standard input)")
      ->expected(1)
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
  cli.add_option("--scene", app.scene, "First scene, by name or index (default 0)");
  cli.add_option("--level", app.level, "Start the battle at level N (1-11)")->check(CLI::Range(1, 11));
  cli.add_option("--tank", app.tank, "Start the battle with garage tank T (1-10)")->check(CLI::Range(1, 10));
  cli.add_flag("--autoplay", app.autoplay, "The bot plays one battle and prints a result line");
  cli.add_flag("--skip-intro", app.skip_intro, "Start battles without the level intro");
  add_batch_options(cli, app);
  cli.add_option("--fps", engine.fps, "Frames per simulated second when headless")->check(CLI::Range(1, 1000));
  uint64_t seed = 0;
  auto* seed_opt = cli.add_option("--seed", seed, "Seed of the random generator (default: random, logged)");
  auto* max_opt = cli.add_option("--max-seconds", engine.max_seconds, "End a headless run after S simulated seconds")
      ->check(CLI::Range(0.0, 1e9));
  cli.add_flag("--mute", engine.mute, "Play no sound");
  cli.add_option("--data-dir", engine.data_dir, "Folder of the preference store and the log");
  std::string window;
  cli.add_option("--window", window, "Window size WxH (default 1280x720)");
  cli.add_flag("--fullscreen", engine.fullscreen, "Start in fullscreen (F11 toggles)");
  cli.add_option("--fps-cap", engine.fps_cap, "Cap the windowed frame rate (0: vsync only)")->check(CLI::Range(0, 1000));
  cli.add_option("--quality", engine.quality, "Rendering detail")->check(CLI::IsMember({"low", "medium", "high"}));
  std::string log_level = "info";
  cli.add_option("--log-level", log_level, "Lowest level logged: info, warning or error")
      ->check(CLI::IsMember({"info", "warning", "error"}));
  cli.add_option("--memory-mb", engine.memory_mb, "System memory reported to the game, in MB (default: the OS's)")
      ->check(CLI::Range(1, 1 << 30));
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
  if (seed_opt->count() > 0) engine.seed = seed;
  if (int code = check_batch_options(app); code >= 0) return code;
  app.max_seconds_given = max_opt->count() > 0;
  if (!window.empty()) {
    int w = 0, h = 0;
    char x = 0;
    if (std::sscanf(window.c_str(), "%d%c%d", &w, &x, &h) != 3 || (x != 'x' && x != 'X') || w < 64 || h < 64 ||
        w > 16384 || h > 16384) {
      std::cerr << "tankfront: --window wants WxH, for example 1280x720\n";
      return 2;
    }
    engine.window_width = w;
    engine.window_height = h;
  }
  parse_log_level(log_level, engine.log_level);
  return -1;
}

}  // namespace tf
