#pragma once
// DamageTank: impact damage. On contact (unless the object hit carries an ignored tag) it damages
// the object hit, or, when Explosive, pushes the bodies and damages every collider's object in
// its radius; optionally it also goes off by a look-back ray along the path flown since the last
// frame, or on a timer. Then it shows its impact effect and releases (or destroys) its object.
#include <vector>

#include "engine/physics/raycast.h"
#include "game/weapons/damage_base_tank.h"
#include "game/weapons/damage_tank_f.h"  // the enemy missile's twin, for users of the family header

namespace tf {

class DamageTank : public DamageBaseTank {
  TF_COMPONENT(DamageTank)
 public:
  // Explode (area damage and push) instead of damaging the object hit.
  bool Explosive = false;
  float DamageRadius = 20;
  // Also detect hits by a ray along the path flown since the last frame.
  bool RayChecker = false;
  float ExplosionRadius = 20;
  float ExplosionForce = 1000;
  // React to contacts.
  bool HitedActive = true;
  // Timer after which the dealer goes off by itself (seconds).
  float TimeActive = 0;

  // Sets the dealer off at its own position (the argument is not used): effect, explosion,
  // release. Does nothing while the object is released or the time scale is 0.
  void Active(const Vec3& position);

  // Number of times this dealer went off (a statistic for tests and the console).
  int times_fired() const { return fired_; }

  void on_create() override;
  void on_activate() override;
  void on_first_frame() override;
  void on_frame() override;
  void on_collision_begin(const Collision& collision) override;

 private:
  void ExplosionDamage();
  void NormalDamage(SceneObject& hit);
  bool spent() const;
  bool look_back();

  double timetemp = 0;
  Ref<ObjectPoolTank> objPool;
  Vec3 prevpos{0};
  bool activated_once_ = false;
  int fired_ = 0;
};

}  // namespace tf
