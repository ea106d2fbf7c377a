/*
 * Destroys the missile when it collides with an object tagged as the player, and ignores other
 * contacts. The remaining fields are registered but take no part in that step. The object is
 * destroyed directly, without going through objPool.
 */
#include "game/weapons/damage_tank_f.h"

#include "engine/core/log.h"
#include "engine/physics/contact.h"
#include "engine/physics/rigid_body.h"
#include "engine/scene/world.h"
#include "game/core/identifiers.h"
#include "game/weapons/object_pool_tank.h"

namespace tf {

TF_COMPONENT_TYPE(DamageTankF) {
  t.field("Explosive", &DamageTankF::Explosive);
  t.field("DamageRadius", &DamageTankF::DamageRadius);
  t.field("RayChecker", &DamageTankF::RayChecker);
  t.field("ExplosionRadius", &DamageTankF::ExplosionRadius);
  t.field("ExplosionForce", &DamageTankF::ExplosionForce);
  t.field("HitedActive", &DamageTankF::HitedActive);
  t.field("TimeActive", &DamageTankF::TimeActive);
  t.field("timetemp", &DamageTankF::timetemp);
  t.field("prevpos", &DamageTankF::prevpos);
}

void DamageTankF::on_collision_begin(const Collision& collision) {
  // A touched collider that belongs to a rigid body counts as the body's object, so the tag is
  // read there.
  SceneObject* hit = collision.rigidbody ? &collision.rigidbody->object() : collision.object;
  if (!hit || hit->tag() != tags::Player) return;
  log_info("when missile hits the player...");
  world().destroy(&object());
}

}  // namespace tf
