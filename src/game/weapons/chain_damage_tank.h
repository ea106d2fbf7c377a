#pragma once
// ChainDamageTank: each time its object is activated (the first time at its first frame) it
// sends ChainObject copies from its position toward successively nearer tagged targets in front
// of it, at most NumberChain + 1 of them.
#include "game/weapons/damage_base_tank.h"

namespace tf {

class ChainDamageTank : public DamageBaseTank {
  TF_COMPONENT(ChainDamageTank)
 public:
  // Object sent toward each chosen target.
  Ref<SceneObject> ChainObject;
  // Chain count bound.
  int NumberChain = 5;
  // Search range.
  int Distance = 100;
  // View cone: cosine of the largest angle between forward and a target.
  float Direction = 0.5f;

  // Chain objects sent by the last run.
  int last_sent() const { return sent_; }

  void on_first_frame() override;
  void on_activate() override;

 private:
  void run_chain();
  bool actived = false;
  int sent_ = 0;
};

}  // namespace tf
