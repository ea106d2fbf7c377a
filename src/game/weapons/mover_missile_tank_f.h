#pragma once
// MoverMissileTankF: a plain rocket that flies forward and is destroyed after its LifeTime,
// without the pool (the enemy posts' missiles).
#include "engine/scene/component.h"
#include "game/weapons/missile_mover_fields.h"

namespace tf {

class RigidBody;

// Its LifeTime is the seconds until it is destroyed.
class MoverMissileTankF : public Component, public MissileMoverFields {
  TF_COMPONENT(MoverMissileTankF)
 public:
  void on_create() override;
  void on_first_frame() override;
  void on_physics_step() override;

 private:
  Ref<RigidBody> rigidBody;
};

}  // namespace tf
