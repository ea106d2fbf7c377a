#pragma once
// A headless world with the input, UI and audio modules on their null backends, and a console
// for the commands they add.
#include <memory>
#include <string>

#include "common/headless_world.h"
#include "engine/audio/audio_module.h"
#include "engine/backends/null/audio_null.h"
#include "engine/backends/null/input_null.h"
#include "engine/backends/null/ui_null.h"
#include "engine/console/console.h"
#include "engine/input/input_module.h"
#include "engine/ui/ui_module.h"

namespace tf::testing {

class ModuleWorld : public HeadlessWorld {
 protected:
  void SetUp() override {
    HeadlessWorld::SetUp();
    input = world->add_module(std::make_unique<InputModule>(std::make_unique<NullInput>()));
    auto backend = std::make_unique<NullUi>();
    drawn = backend.get();
    ui = world->add_module(std::make_unique<UiModule>(std::move(backend)));
    audio = world->add_module(std::make_unique<AudioModule>(std::make_unique<NullAudio>()));
    console = std::make_unique<Console>(*world);
    for (auto& m : world->modules()) m->register_commands(*console);
  }
  void TearDown() override {
    console.reset();
    HeadlessWorld::TearDown();
  }
  // Runs a console line now; it must succeed.
  void run(const std::string& line) {
    Console::Result r = console->execute_line(line);
    ASSERT_TRUE(r.ok) << line << ": " << r.error;
  }
  Console::Result try_run(const std::string& line) { return console->execute_line(line); }
  // A pointer press and release at a virtual point, a frame each.
  void click(float x, float y) {
    run("pointer " + std::to_string(x) + " " + std::to_string(y) + " down");
    step();
    run("pointer " + std::to_string(x) + " " + std::to_string(y) + " up");
    step();
  }

  InputModule* input = nullptr;
  UiModule* ui = nullptr;
  NullUi* drawn = nullptr;
  AudioModule* audio = nullptr;
  std::unique_ptr<Console> console;
};

}  // namespace tf::testing
