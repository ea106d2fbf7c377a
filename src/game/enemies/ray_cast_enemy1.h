#pragma once
// RayCastEnemy1: the narrower sight ray that switches the Enemey1 post found under its first
// enemy object: on (flag set, post enabled) while its look first meets the player's tank, off
// otherwise.
#include "engine/core/class_statics.h"
#include "game/enemies/sight_ray.h"

namespace tf {

class RayCastEnemy1 final : public SightRayMember<RayCastEnemy1> {
  TF_COMPONENT(RayCastEnemy1)
 public:
  // Entry 0 (itself or an active descendant) carries the Enemey1 post; the rest are unused.
  Array<Ref<SceneObject>> Lev1Enemy;

 protected:
  const char* missing_part() const override;
  void switch_post(bool sighting) override;
};

TF_CLASS_STATIC(Scene, RayCastEnemy1::missileShootOnce, false);
TF_CLASS_STATIC(Scene, RayCastEnemy1::instance, {});

}  // namespace tf
