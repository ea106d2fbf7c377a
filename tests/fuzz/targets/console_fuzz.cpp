// Console scripts: every line is split into words and run as the console runs it, whatever its
// command, against a small scene. One frame runs after each line (so a load or a destroy takes
// effect), and the more a line asks for (`frames N`, `wait S`) within a budget, so
// `frames 100000000` costs no more than a short script. Nothing may crash or hang. What a command keeps beyond the scene starts afresh with
// each input where the harness can give it its own: the preference store is one in memory and
// the links list a new one; the time scale, quality and simulated ad settings are put back.
// `quit` only marks the world (the harness never ends on it) and `screenshot` is pointed into a
// folder of this process's own.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/backends/sim/sim_ads.h"
#include "engine/console/console.h"
#include "engine/core/log.h"
#include "engine/platform/ad_services.h"
#include "engine/prefs/pref_store.h"
#include "engine/prefs/prefs.h"
#include "engine/scene/world.h"
#include "engine/services/application.h"
#include "fuzz_world.h"

namespace {

constexpr int kMaxLines = 32;     // lines run per input
constexpr int kFrameBudget = 120;  // frames waited per input beyond one a line, two simulated seconds
constexpr double kFrameSeconds = 1.0 / 60.0;

// A console over the fuzz world with every command the game has, and the modules whose state
// the harness gives each input afresh.
struct FreshConsole {
  explicit FreshConsole(tf::World& world) : console(world), prefs(tf::PrefStore::open_memory()), links(true) {
    for (auto& m : world.modules()) m->register_commands(console);
    // These replace the world's own "pref" and "links".
    prefs.register_commands(console);
    links.register_commands(console);
  }
  tf::Console console;
  tf::PrefsModule prefs;
  tf::Application links;
};

// The world as every input finds it.
void reset_world(tf::World& world, tf::Console& console) {
  tf::fuzzing::reset_fuzz_scene();
  tf::log().set_stdout(false);
  console.execute_line("quality Medium");
  if (tf::AdServices* ads = tf::ad_services(world))
    if (auto* sim = dynamic_cast<tf::SimAdBackend*>(&ads->backend())) sim->config() = tf::SimAdsConfig{};
}

// The frames a line waits for beyond its one, within what is left of the budget.
int frames_waited(const tf::Console::Result& r, int left) {
  double wanted = 0;
  if (r.ok && r.wait_frames > 0) wanted = r.wait_frames - 1;
  if (r.ok && r.wait_seconds > 0) wanted = std::ceil(r.wait_seconds / kFrameSeconds) - 1;
  return static_cast<int>(std::clamp<double>(wanted, 0, left));
}

// The line to run: a screenshot goes to this process's folder whatever file it names.
std::string line_to_run(std::string_view line, const std::vector<std::string>& words) {
  static const std::string shot = [] {
    std::string dir = tf::fuzzing::process_folder("tf-fuzz-shots");
    std::filesystem::create_directories(dir);
    return dir + "/shot.png";
  }();
  if (words[0] == "screenshot" && words.size() == 2) return "screenshot " + shot;
  return std::string(line);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tf::World& world = tf::fuzzing::fuzz_world();
  FreshConsole fresh(world);
  reset_world(world, fresh.console);
  std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> words;
  std::string error;
  int run = 0, frames_left = kFrameBudget;
  for (size_t start = 0; start <= text.size() && run < kMaxLines;) {
    size_t nl = std::min(text.find('\n', start), text.size());
    std::string_view line = text.substr(start, nl - start);
    start = nl + 1;
    const bool split = tf::Console::tokenize(line, words, error);
    if (split && words.empty()) continue;  // a blank line or a comment
    tf::Console::Result r = fresh.console.execute_line(split ? line_to_run(line, words) : std::string(line));
    ++run;
    const int waited = frames_waited(r, frames_left);
    frames_left -= waited;
    for (int n = 0; n <= waited; ++n) world.run_frame(kFrameSeconds);
  }
  world.set_time_scale(1);
  tf::log().set_stdout(false);
  return 0;
}
