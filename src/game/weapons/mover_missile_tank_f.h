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

}  // namespace tf
