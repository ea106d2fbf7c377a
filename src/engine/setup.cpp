#include "engine/setup.h"

#include <dlfcn.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <system_error>

#include "engine/audio/audio_module.h"
#include "engine/backends/null/ads_null.h"
#include "engine/backends/null/audio_null.h"
#include "engine/backends/null/input_null.h"
#include "engine/backends/null/render_null.h"
#include "engine/backends/null/ui_null.h"
#include "engine/backends/openal/openal_audio.h"
#include "engine/backends/sim/sim_ads.h"
#include "engine/backends/sdl_gl/window_entry.h"
#include "engine/core/data_dir.h"
#include "engine/core/log.h"
#include "engine/input/input_module.h"
#include "engine/physics/physics_module.h"
#include "engine/platform/ad_services.h"
#include "engine/platform/display.h"
#include "engine/services/platform_services.h"
#include "engine/services/store_notice.h"
#include "engine/ui/ui_module.h"

// Programs that link the window backend in (its own tests and benchmarks) use that copy; the game
// opens the module instead.
extern "C" const tf::WindowBackend* tf_window_backend() __attribute__((weak));

namespace tf {

const WindowBackend* open_window_module(const std::vector<std::string>& folders, std::string& error) {
  namespace fs = std::filesystem;
  std::string looked;
  for (const std::string& folder : folders) {
    if (folder.empty()) continue;
    fs::path path = fs::path(folder) / TF_WINDOW_MODULE_FILE;
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) {
      looked += (looked.empty() ? "" : ", ") + folder;
      continue;
    }
    // Every symbol now, so a module that needs what this program lacks fails here, not mid-game.
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
      const char* why = dlerror();
      error = "cannot load the window module " + path.string() + ": " + (why ? why : "unknown loader error");
      return nullptr;
    }
    using Entry = const WindowBackend* (*)();
    dlerror();
    auto entry = reinterpret_cast<Entry>(dlsym(handle, TF_WINDOW_ENTRY));
    const WindowBackend* backend = entry ? entry() : nullptr;
    if (!backend) {
      error = "the window module " + path.string() + " has no " TF_WINDOW_ENTRY;
      dlclose(handle);
      return nullptr;
    }
    if (backend->version != kWindowBackendVersion) {
      error = "the window module " + path.string() + " is version " + std::to_string(backend->version) +
              ", this program wants " + std::to_string(kWindowBackendVersion) + " (rebuild it)";
      dlclose(handle);
      return nullptr;
    }
    // Never closed: the modules, backends and GUI context it makes live to the process's end.
    return backend;
  }
  error = "the window module " TF_WINDOW_MODULE_FILE " is not in " + (looked.empty() ? std::string("any folder") : looked);
  return nullptr;
}

const WindowBackend* window_backend(std::string& error) {
  if (tf_window_backend) return tf_window_backend();
  // Looked for once: the program's own folder, then the build's (fixed places only, never a path
  // from the environment or the working folder).
  static std::string open_error;
  static const WindowBackend* const opened = [] {
    std::error_code ec;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    std::vector<std::string> folders;
    if (!ec) folders.push_back(exe.parent_path().string());
#ifdef TF_WINDOW_MODULE_DIR
    if (folders.empty() || folders[0] != TF_WINDOW_MODULE_DIR) folders.push_back(TF_WINDOW_MODULE_DIR);
#endif
    return open_window_module(folders, open_error);
  }();
  if (!opened) error = open_error;
  return opened;
}

// The ad networks and analytics of this run: simulated (short delays for "test"), or none.
std::unique_ptr<AdBackend> ad_backend_for(const EngineConfig& config) {
  if (config.ads == "off") {
    log_info("ads: off (no ad network)");
    return std::make_unique<NullAdBackend>();
  }
  SimAdsConfig sim = config.ads == "test" ? sim_test_config() : SimAdsConfig{};
  std::string dir = resolve_data_dir(config.data_dir);
  log_info("ads: simulated networks", config.ads == "test" ? " (test delays)" : "");
  return std::make_unique<SimAdBackend>(sim, dir.empty() ? std::string() : dir + "/analytics.jsonl");
}

void add_audio_module(World& world, const EngineConfig& config) {
  std::unique_ptr<AudioBackend> backend;
  std::string notice;
  bool warning = false;
  if (config.headless) {
    // Headless runs never touch a device; a stray OpenAL user stays silent too.
    setenv("ALSOFT_DRIVERS", "null", 1);
    notice = "audio: no audio device (headless); sounds are recorded, not heard";
  } else {
    std::string error;
    backend = OpenAlAudio::open(error);
    if (!backend) {
      setenv("ALSOFT_DRIVERS", "null", 1);
      notice = "audio: no audio device (" + error + "); the game goes on without sound";
      warning = true;
    }
  }
  if (!backend) backend = std::make_unique<NullAudio>();
  if (config.mute) notice += notice.empty() ? "audio: muted (--mute)" : "; muted (--mute)";
  auto* audio = world.add_module(std::make_unique<AudioModule>(std::move(backend), config.mute));
  audio->set_notice(std::move(notice), warning);
}

std::unique_ptr<World> create_engine(EngineConfig& config) {
  if (!config.headless) {
    std::string reason;
    if (!display_available(reason)) {
      config.headless = true;
      config.headless_reason = reason;
    }
  }
  if (!config.seed) config.seed = std::random_device{}();
  WorldOptions options;
  options.seed = *config.seed;
  auto world = std::make_unique<World>(options);
  Quality quality = Quality::Medium;
  if (!parse_quality(config.quality, quality)) log_warning("unknown quality '", config.quality, "', using medium");
  // The window first: when it cannot be opened the run goes on headless, saying why.
  const WindowBackend* window = nullptr;
  std::unique_ptr<RenderModule> gl;
  if (!config.headless) {
    std::string error;
    window = window_backend(error);
    if (!window) {
      config.headless = true;
      config.headless_reason = error;
    } else if (!(gl = window->open_render(config, error))) {
      window = nullptr;
      config.headless = true;
      config.headless_reason = "cannot open a window (" + error + ")";
    }
  }
  RenderModule* render = gl ? world->add_module<RenderModule>(std::move(gl))
                            : world->add_module<RenderModule>(std::make_unique<NullRenderModule>());
  render->set_quality(quality);
  // The log file and the preference store, then the device and application services.
  attach_platform_services(*world, config);
  world->add_module(std::make_unique<PhysicsModule>());
  // Audio, input and UI after the window module: UI draws inside its GUI frame.
  std::unique_ptr<InputBackend> input;
  if (config.headless) input = std::make_unique<NullInput>();
  else input = window->make_input();
  world->add_module(std::make_unique<InputModule>(std::move(input)));
  // Ads between input and UI (a full-screen ad takes input first); their placeholders after UI.
  add_ad_services(*world, ad_backend_for(config));
  std::unique_ptr<UiBackend> ui;
  // Headless, no one sees the widgets drawn: they lay out only when asked.
  if (config.headless) ui = std::make_unique<NullUi>(false);
  else ui = window->make_ui();
  add_ui_module(*world, std::move(ui));
  add_ad_overlay(*world);
  // After the UI: its line goes over the widgets, inside the GUI frame.
  world->add_module(std::make_unique<StoreNoticeModule>());
  add_audio_module(*world, config);
  return world;
}

}  // namespace tf
