/*
 * Holds tuning values and run state as plain data: the class overrides no frame or contact step,
 * so changing a default here moves nothing by itself.
 */
#pragma once
// EnemyTargetMissileF: the homing missile's settings with no behaviour.
#include "engine/scene/component.h"

namespace tf {

class RigidBody;

class EnemyTargetMissileF : public Component {
  TF_COMPONENT(EnemyTargetMissileF)
 public:
  float Damping = 3;
  float Speed = 80;
  float SpeedMax = 80;
  float SpeedMult = 1;
  Vec3 Noise{20, 20, 20};
  float TargetLockDirection = 0.5f;
  int DistanceLock = 70;
  int DurationLock = 40;
  bool Seeker = false;
  float LifeTime = 5;

 private:
  bool locked = false;
  int timetorock = 0;
  double timeCount = 0;
  // A literal of its own, not derived from Speed.
  float speedTemp = 80;
  Ref<RigidBody> rigidBody;
};

}  // namespace tf
