#pragma once
// A headless world with engine modules on their null backends, as a headless run has them, in
// the order the engine attaches them: render, physics, input, ads (simulated networks), UI, the ad
// placeholders, audio; and a console with the modules' commands. A fixture names the modules it needs in its constructor.
#include <memory>
#include <string>

#include "common/headless_world.h"
#include "engine/audio/audio_module.h"
#include "engine/backends/null/audio_null.h"
#include "engine/backends/null/input_null.h"
#include "engine/backends/null/render_null.h"
#include "engine/backends/null/ui_null.h"
#include "engine/backends/sim/sim_ads.h"
#include "engine/input/input_module.h"
#include "engine/physics/physics_module.h"
#include "engine/platform/ad_services.h"
#include "engine/render/render_module.h"
#include "engine/console/console.h"
#include "engine/ui/ui_module.h"

namespace tf::testing {

namespace modules {
inline constexpr unsigned Render = 1, Physics = 2, Input = 4, Ui = 8, Audio = 16, Console = 32, Ads = 64;
inline constexpr unsigned All = Render | Physics | Input | Ui | Audio | Console | Ads;
}  // namespace modules

class EngineWorld : public HeadlessWorld {
 protected:
  explicit EngineWorld(unsigned wanted = modules::All) : wanted_(wanted) {}

  void SetUp() override;
  void TearDown() override;
  // Attaches the wanted modules to `world` (SetUp does it; a test that makes a new world again).
  void attach_modules();

  // Runs a console line now; it must succeed.
  void run(const std::string& line);
  Console::Result try_run(const std::string& line) { return console->execute_line(line); }
  // A pointer press and release at a virtual point, a frame each.
  void click(float x, float y);

  RenderModule* render = nullptr;
  PhysicsModule* physics = nullptr;
  InputModule* input = nullptr;
  UiModule* ui = nullptr;
  NullUi* drawn = nullptr;
  AudioModule* audio = nullptr;
  AdServices* ads_services = nullptr;
  SimAdBackend* ads_sim = nullptr;  // its configuration may change at any time
  std::unique_ptr<Console> console;

 private:
  unsigned wanted_;
};

}  // namespace tf::testing
