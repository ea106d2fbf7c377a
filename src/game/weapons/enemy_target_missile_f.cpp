/*
 * Registers the component's settings and its private run state under their field names, and does
 * nothing else. The names are strings apart from the members, so renaming a member leaves the
 * registered name as it was.
 */
#include "game/weapons/enemy_target_missile_f.h"

#include "engine/physics/rigid_body.h"
#include "engine/scene/world.h"

namespace tf {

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
  // From here on the fields are private run state; rigidBody is not registered.
  t.field("locked", &EnemyTargetMissileF::locked);
  t.field("timetorock", &EnemyTargetMissileF::timetorock);
  t.field("timeCount", &EnemyTargetMissileF::timeCount);
  t.field("speedTemp", &EnemyTargetMissileF::speedTemp);
}

}  // namespace tf
