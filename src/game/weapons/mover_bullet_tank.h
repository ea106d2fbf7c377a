#pragma once
// MoverBulletTank: a bullet that flies straight at its speed (accelerating up to SpeedMax), or
// ballistically, nosing along its flight path, when its launcher pushed it. It ends after its
// Lifetime, through the pool when pooled.
#include "game/weapons/weapon_base_tank.h"

namespace tf {

class RigidBody;

class MoverBulletTank : public WeaponBaseTank {
  TF_COMPONENT(MoverBulletTank)
 public:
  // Lifetime in seconds.
  int Lifetime = 0;
  // Current speed, the speed it accelerates up to, and the acceleration (units/s, units/s²).
  float Speed = 80;
  float SpeedMax = 80;
  float SpeedMult = 1;

  void on_create() override;
  void on_first_frame() override;
  void on_activate() override;
  void on_physics_step() override;

 private:
  float speedTemp = 80;
  Ref<RigidBody> rigidBody;
  // Activated before: a later activation is a reuse and forgets the last shooter.
  bool activated_once_ = false;
};

}  // namespace tf
