#pragma once
// Every scene of the game, registered by index and name.
#include "engine/scene/scene_registry.h"

namespace tf {

void register_scenes(SceneRegistry& registry);

}  // namespace tf
