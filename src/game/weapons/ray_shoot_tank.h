#pragma once
// RayShootTank: an instant hit-scan ray. Each time its object is activated (the first time at
// its first frame, after the launcher set its Owner; a reused one in the frame step after it was
// handed out, for the same reason) it damages the first thing along its forward
// within Range, spawns its Explosion where the ray ends (full range on a miss) and stretches its
// Trail line from the gun to that point.
#include "game/weapons/damage_base_tank.h"

namespace tf {

class LineRenderer;

class RayShootTank : public DamageBaseTank {
  TF_COMPONENT(RayShootTank)
 public:
  // Ray length.
  int Range = 10000;
  // Where the last ray ended.
  Vec3 AimPoint{0};
  // Object spawned where the ray ends.
  Ref<SceneObject> Explosion;
  // Lifetime of the ray object in seconds.
  float LifeTime = 1;
  // Line drawn from the ray object to AimPoint.
  Ref<LineRenderer> Trail;

  // Number of rays shot so far (a statistic for tests and the console).
  int shots() const { return shots_; }

  void on_create() override;
  void on_first_frame() override;
  void on_activate() override;
  void on_frame() override;

 private:
  void shoot();
  void spawn_explosion();
  Ref<ObjectPoolTank> objPool;
  bool actived = false;
  bool activated_once_ = false;
  // A reused ray shoots in its next frame step, once its launcher has handed it the new Owner.
  bool shot_pending_ = false;
  int shots_ = 0;
};

}  // namespace tf
