/*
 * Moves to another scene, by a call or after a delay, or ends the run.
 */
#include "scenes/common/scene_link.h"

#include "engine/scene/world.h"
#include "engine/services/application.h"

namespace tf {

TF_COMPONENT_TYPE(SceneLink) {
  t.field("scene", &SceneLink::scene);
  t.field("delay", &SceneLink::delay);
  t.handler("Open", &SceneLink::Open);
  t.handler("Quit", &SceneLink::Quit);
}

void SceneLink::Open() {
  // Undoes a slowed or stopped time scale before leaving the scene.
  world().set_time_scale(1);
  world().load_scene(scene);
}

void SceneLink::Quit() { application(world()).quit(0); }

void SceneLink::on_first_frame() {
  if (delay > 0) call_later("Open", delay);
}

}  // namespace tf
