#include "game/weapons/mover_missile_tank_f.h"

#include "engine/physics/rigid_body.h"
#include "engine/scene/world.h"

namespace tf {

TF_COMPONENT_TYPE(MoverMissileTankF) {
  t.field("Speed", &MoverMissileTankF::Speed);
  t.field("LifeTime", &MoverMissileTankF::LifeTime);
}

TF_COMPONENT_TYPE(EnemyTargetMissileF) {
  t.field("Damping", &EnemyTargetMissileF::Damping);
  t.field("Speed", &EnemyTargetMissileF::Speed);
  t.field("SpeedMax", &EnemyTargetMissileF::SpeedMax);
  t.field("SpeedMult", &EnemyTargetMissileF::SpeedMult);
  t.field("Noise", &EnemyTargetMissileF::Noise);
  t.field("TargetLockDirection", &EnemyTargetMissileF::TargetLockDirection);
  t.field("DistanceLock", &EnemyTargetMissileF::DistanceLock);
  t.field("DurationLock", &EnemyTargetMissileF::DurationLock);
  t.field("Seeker", &EnemyTargetMissileF::Seeker);
  t.field("LifeTime", &EnemyTargetMissileF::LifeTime);
  t.field("locked", &EnemyTargetMissileF::locked);
  t.field("timetorock", &EnemyTargetMissileF::timetorock);
  t.field("timeCount", &EnemyTargetMissileF::timeCount);
  t.field("speedTemp", &EnemyTargetMissileF::speedTemp);
}

void MoverMissileTankF::on_create() { rigidBody = get_component<RigidBody>(); }

void MoverMissileTankF::on_first_frame() { world().destroy(&object(), LifeTime); }

void MoverMissileTankF::on_physics_step() {
  RigidBody& body = *rigidBody;  // required: rocket templates carry a rigid body
  body.set_velocity(transform().forward() * Speed * time().fixed_delta_time);
}

}  // namespace tf
