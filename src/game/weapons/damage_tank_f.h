#pragma once
// DamageTankF: the enemy missile's contact handler. It carries the impact dealer's settings but
// only its collision step acts.
#include "engine/scene/component.h"

namespace tf {

class ObjectPoolTank;

// Touching the player's tank destroys the missile (the player's health reacts on its own side).
class DamageTankF : public Component {
  TF_COMPONENT(DamageTankF)
 public:
  bool Explosive = false;
  float DamageRadius = 20;
  bool RayChecker = false;
  float ExplosionRadius = 20;
  float ExplosionForce = 1000;
  bool HitedActive = true;
  float TimeActive = 0;

  void on_collision_begin(const Collision& collision) override;

 private:
  double timetemp = 0;
  Ref<ObjectPoolTank> objPool;
  Vec3 prevpos{0};
};

}  // namespace tf
