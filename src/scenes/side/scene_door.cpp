/*
 * Leaves the current scene for a named one. The "Open" handler and the Escape key share one path,
 * which sets the time scale to 1 before loading.
 */
#include "scenes/side/scene_door.h"

#include "engine/input/input_module.h"
#include "engine/scene/world.h"

namespace tf::side {

TF_COMPONENT_TYPE(SceneDoor) {
  t.field("scene", &SceneDoor::scene);
  t.field("on_escape", &SceneDoor::on_escape);
  t.handler("Open", &SceneDoor::Open);
}

void SceneDoor::Open() {
  world().set_time_scale(1);
  world().load_scene(scene);
}

void SceneDoor::on_frame() {
  if (!on_escape) return;
  InputModule* in = InputModule::of(world());
  if (in && in->key_down("escape")) Open();
}

}  // namespace tf::side
