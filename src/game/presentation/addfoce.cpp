/*
 * Looks up the target's rigid body again each frame and pushes it with a constant force along this
 * object's own up axis, which tilts with the object.
 */
#include "game/presentation/addfoce.h"

#include "engine/scene/world.h"
#include "engine/physics/rigid_body.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"

namespace tf {

TF_COMPONENT_TYPE(Addfoce) { t.field("obj", &Addfoce::obj); }

void Addfoce::on_frame() {
  auto* body = obj->get_component<RigidBody>();
  if (!body) return;  // nothing to push
  body->add_force(transform().up() * kPush);
}

}  // namespace tf
