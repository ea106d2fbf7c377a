#pragma once
// MoverMissileTank: a missile that flies forward with random jitter, turns toward its Target,
// drops a target that leaves its view cone, searches for a new one by tag every DurationLock + 2
// frames when Seeker is set, and sets off its DamageTank half a second before its LifeTime ends.
#include "game/weapons/missile_mover_fields.h"
#include "game/weapons/weapon_base_tank.h"

namespace tf {

class RigidBody;

class MoverMissileTank : public WeaponBaseTank, public MissileMoverFields {
  TF_COMPONENT(MoverMissileTank)
 public:
  // Turn rate toward the target (slerp factor per second).
  float Damping = 3;
  // Bound of the speed factor (Speed) and its growth per second.
  float SpeedMax = 80;
  float SpeedMult = 1;
  // Per-axis bound of the random velocity jitter.
  Vec3 Noise{20, 20, 20};
  // View cone: cosine of the largest angle between forward and the target.
  float TargetLockDirection = 0.5f;
  // Search range and frames between searches.
  int DistanceLock = 70;
  int DurationLock = 40;
  // Search for targets by tag.
  bool Seeker = false;

  void on_create() override;
  void on_first_frame() override;
  void on_activate() override;
  void on_physics_step() override;
  void on_frame() override;

 private:
  void search();
  bool locked = false;
  int timetorock = 0;
  double timeCount = 0;
  float speedTemp = 80;
  Ref<RigidBody> rigidBody;
  bool activated_once_ = false;
};

}  // namespace tf
