#include "scenes/scene_list.h"

#include "engine/scene/world.h"
#include "scenes/test_battle/test_battle_scene.h"

namespace tf {

namespace {

// Scene 0 until the loader proper is built: a camera and the loader object.
void build_loader(World& world) {
  SceneObject* camera = world.create_object("Main Camera");
  camera->set_tag("MainCamera");
  camera->transform().set_position({0, 1, -10});
  world.create_object("Loader");
}

}  // namespace

void register_scenes(SceneRegistry& registry) {
  registry.add(0, "Loader", build_loader);
  registry.add(kTestBattleIndex, kTestBattleName, build_test_battle);
}

}  // namespace tf
