#pragma once
// A headless world with the input, UI and audio modules on their null backends, and a console
// for the commands they add.
#include "common/engine_world.h"

namespace tf::testing {

class ModuleWorld : public EngineWorld {
 protected:
  ModuleWorld() : EngineWorld(modules::Input | modules::Ui | modules::Audio | modules::Console) {}
};

}  // namespace tf::testing
