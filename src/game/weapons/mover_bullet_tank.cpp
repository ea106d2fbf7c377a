/*
 * Drives the bullet from the physics step and leaves its end to a timed release or, without a
 * pool, a timed destruction. The Speed found at creation is kept aside, because flight raises
 * Speed and each activation must start again from the original value. Activation also restarts the
 * release timer, so a reused bullet gets a full Lifetime.
 */
#include "game/weapons/mover_bullet_tank.h"

#include "engine/physics/rigid_body.h"
#include "engine/scene/world.h"
#include "game/weapons/object_pool_tank.h"
#include "game/weapons/weapon_spawn.h"
#include "game/weapons/weapon_system.h"

namespace tf {

TF_COMPONENT_TYPE(MoverBulletTank) {
  t.inherit<WeaponBaseTank>();
  t.field("Lifetime", &MoverBulletTank::Lifetime);
  t.field("Speed", &MoverBulletTank::Speed);
  t.field("SpeedMax", &MoverBulletTank::SpeedMax);
  t.field("SpeedMult", &MoverBulletTank::SpeedMult);
  t.field("speedTemp", &MoverBulletTank::speedTemp);
}

void MoverBulletTank::on_create() {
  speedTemp = Speed;
  objectPool = get_component<ObjectPoolTank>();
  rigidBody = get_component<RigidBody>();
}

void MoverBulletTank::on_first_frame() {
  ObjectPoolTank* own = objectPool.get();
  if (own && pool_present()) own->start_routine(own->setDestrying(static_cast<float>(Lifetime)));
  else world().destroy(&object(), static_cast<float>(Lifetime));
}

void MoverBulletTank::on_activate() {
  if (activated_once_) {
    // A reused bullet starts clean; the launcher hands it its shooter right after the spawn.
    Owner = nullptr;
    Target = nullptr;
  }
  activated_once_ = true;
  Speed = speedTemp;
  ObjectPoolTank* own = objectPool.get();
  if (own && pool_present()) own->start_routine(own->setDestrying(static_cast<float>(Lifetime)));
}

void MoverBulletTank::on_physics_step() {
  ObjectPoolTank* own = objectPool.get();
  // A released copy waits in the pool and must not be moved.
  if (pool_present() && own && !own->Active) return;
  RigidBody* body = rigidBody.get();
  if (!body) return;
  if (RigidbodyProjectile) {
    Vec3 heading = safe_normalize(body->velocity);
    // A zero heading gives no direction to face, so the bullet keeps its rotation.
    if (heading != Vec3(0)) transform().set_forward(heading);
  } else {
    body->set_velocity(transform().forward() * Speed);
  }
  // With the default values Speed already equals SpeedMax and nothing is added. With SpeedMult 10
  // and a 0.02 s step, it gains 0.2 per step.
  if (Speed < SpeedMax) Speed += SpeedMult * time().fixed_delta_time;
}

}  // namespace tf
