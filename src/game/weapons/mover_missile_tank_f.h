#pragma once
// MoverMissileTankF: a plain rocket that flies forward and is destroyed after its LifeTime,
// without the pool (the enemy posts' missiles).
#include "engine/scene/component.h"

namespace tf {

class RigidBody;

class MoverMissileTankF : public Component {
  TF_COMPONENT(MoverMissileTankF)
 public:
  float Speed = 80;
  // Seconds until it is destroyed.
  float LifeTime = 5;

  void on_create() override;
  void on_first_frame() override;
  void on_physics_step() override;

 private:
  Ref<RigidBody> rigidBody;
};

// EnemyTargetMissileF: the missile's settings with no behaviour.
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
  float speedTemp = 80;
  Ref<RigidBody> rigidBody;
};

}  // namespace tf
