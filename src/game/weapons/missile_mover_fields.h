#pragma once
// MissileMoverFields: what the two missile movers share, the homing missile's MoverMissileTank and
// the enemy rocket's MoverMissileTankF: the speed factor, the lifetime and the straight step.
#include "engine/scene/transform.h"

namespace tf {

// Fields and the flight step both missile movers carry.
struct MissileMoverFields {
  // Speed factor: the velocity is forward x Speed x the physics step.
  float Speed = 80;
  // Lifetime in seconds.
  float LifeTime = 5;

  // The velocity of one physics step of `dt` seconds straight along `tr`'s forward axis.
  Vec3 forward_velocity(const Transform& tr, float dt) const { return tr.forward() * Speed * dt; }
};

}  // namespace tf
