/*
 * Builds the test world in layers: the base makes the world, then the wanted modules are attached
 * in a fixed order and kept as raw pointers owned by the world. The console comes last, because it
 * collects the commands of the modules already there. Pointer input is then sent as console lines,
 * with a frame stepped after each so that the modules see it.
 */
#include "common/engine_world.h"

namespace tf::testing {

void EngineWorld::SetUp() {
  HeadlessWorld::SetUp();
  attach_modules();
}

void EngineWorld::TearDown() {
  // The console is built on the world, so it must go before the base destroys that world.
  console.reset();
  HeadlessWorld::TearDown();
}

void EngineWorld::attach_modules() {
  console.reset();
  // A module not asked for stays null, and no pointer to an earlier world's modules survives a
  // second call.
  render = nullptr, physics = nullptr, input = nullptr, ui = nullptr, drawn = nullptr, audio = nullptr;
  ads_services = nullptr, ads_sim = nullptr;
  if (wanted_ & modules::Render) render = world->add_module<RenderModule>(std::make_unique<NullRenderModule>());
  if (wanted_ & modules::Physics) physics = world->add_module(std::make_unique<PhysicsModule>());
  if (wanted_ & modules::Input) input = world->add_module(std::make_unique<InputModule>(std::make_unique<NullInput>()));
  if (wanted_ & modules::Ads) {
    auto backend = std::make_unique<SimAdBackend>(sim_test_config());
    // Taken before the move below, which leaves `backend` empty.
    ads_sim = backend.get();
    ads_services = add_ad_services(*world, std::move(backend));
  }
  if (wanted_ & modules::Ui) {
    auto backend = std::make_unique<NullUi>();
    drawn = backend.get();
    ui = world->add_module(std::make_unique<UiModule>(std::move(backend)));
    if (wanted_ & modules::Ads) add_ad_overlay(*world);
  }
  if (wanted_ & modules::Audio) audio = world->add_module(std::make_unique<AudioModule>(std::make_unique<NullAudio>()));
  if (wanted_ & modules::Console) {
    console = std::make_unique<Console>(*world);
    for (auto& m : world->modules()) m->register_commands(*console);
  }
}

void EngineWorld::run(const std::string& line) {
  // A failed ASSERT leaves only this function, so `click` still goes on to its next step.
  ASSERT_TRUE(console) << "no console in this fixture";
  Console::Result r = console->execute_line(line);
  ASSERT_TRUE(r.ok) << line << ": " << r.error;
}

void EngineWorld::click(float x, float y) {
  run("pointer " + std::to_string(x) + " " + std::to_string(y) + " down");
  step();
  run("pointer " + std::to_string(x) + " " + std::to_string(y) + " up");
  step();
}

}  // namespace tf::testing
