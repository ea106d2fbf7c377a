/*
 * Flies a rocket straight along its forward at a Speed that nothing here changes, until the world
 * destroys it LifeTime seconds after its first frame.
 */
#include "game/weapons/mover_missile_tank_f.h"

#include "engine/physics/rigid_body.h"
#include "engine/scene/world.h"

namespace tf {

TF_COMPONENT_TYPE(MoverMissileTankF) {
  t.field("Speed", &MissileMoverFields::Speed);
  t.field("LifeTime", &MissileMoverFields::LifeTime);
}

void MoverMissileTankF::on_create() { rigidBody = get_component<RigidBody>(); }

void MoverMissileTankF::on_first_frame() { world().destroy(&object(), LifeTime); }

void MoverMissileTankF::on_physics_step() {
  RigidBody& body = *rigidBody;  // required: rocket templates carry a rigid body
  // Replaces the whole velocity each step, so earlier pushes do not add up.
  body.set_velocity(forward_velocity(transform(), time().fixed_delta_time));
}

}  // namespace tf
