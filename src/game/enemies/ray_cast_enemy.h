#pragma once
// RayCastEnemy: a sight ray on a child object of an enemy. Each physics step it turns toward the
// player's tank and looks; when its look first meets the tank it switches one missile post on
// (class flag set, component enabled), when it meets anything else it switches the post off. The
// post class is chosen by the exact name of the sight ray's parent object.
#include "engine/core/class_statics.h"
#include "game/enemies/sight_ray.h"

namespace tf {

class RayCastEnemy final : public SightRayMember<RayCastEnemy> {
  TF_COMPONENT(RayCastEnemy)
 public:
  // The object that carries the post to switch.
  Ref<SceneObject> Lev1Enemy;

 protected:
  const char* missing_part() const override;
  void switch_post(bool sighting) override;
};

TF_CLASS_STATIC(Scene, RayCastEnemy::missileShootOnce, false);
TF_CLASS_STATIC(Scene, RayCastEnemy::instance, {});

}  // namespace tf
