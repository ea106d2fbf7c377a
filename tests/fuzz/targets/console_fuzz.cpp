// Console scripts: every line is split into words; lines of the commands that read and change
// the scene run against a small scene, one frame after each. Nothing may crash, hang or touch
// files (commands that load scenes, write files or leave the process are not run).
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/world.h"
#include "engine/console/console.h"
#include "fuzz_world.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::set<std::string> runnable = {"find", "active",    "setactive", "get",    "set",
                                                 "assert", "call",    "broadcast", "destroy", "timescale",
                                                 "scene", "expect",   "expect-not", "help",  "physics",
                                                 "raycast", "joystick", "drag",     "key",    "pointer"};
  static tf::Console* console = [] {
    auto* c = new tf::Console(tf::fuzzing::fuzz_world());
    for (auto& m : tf::fuzzing::fuzz_world().modules()) m->register_commands(*c);
    return c;
  }();
  tf::fuzzing::reset_fuzz_scene();
  tf::World& world = tf::fuzzing::fuzz_world();
  std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> words;
  std::string error;
  int run = 0;
  size_t start = 0;
  while (start <= text.size() && run < 32) {
    size_t nl = text.find('\n', start);
    if (nl == std::string_view::npos) nl = text.size();
    std::string_view line = text.substr(start, nl - start);
    start = nl + 1;
    if (!tf::Console::tokenize(line, words, error) || words.empty()) continue;
    if (!runnable.count(words[0])) continue;
    console->execute_line(line);
    world.run_frame(1.0 / 60.0);
    ++run;
  }
  world.set_time_scale(1);
  return 0;
}
