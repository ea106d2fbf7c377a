#include "scenes/scene_list.h"

#include "engine/scene/world.h"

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

void register_scenes(SceneRegistry& registry) { registry.add(0, "Loader", build_loader); }

}  // namespace tf
