#pragma once
// RayCastEnemy1: the narrower sight ray that switches the Enemey1 post found under its first
// enemy object: on (flag set, post enabled) while its look first meets the player's tank, off
// otherwise.
#include "engine/scene/component.h"

namespace tf {

class Enemey1;

class RayCastEnemy1 : public Component {
  TF_COMPONENT(RayCastEnemy1)
 public:
  // Declared; nothing reads or writes it.
  static inline bool missileShootOnce = false;
  // Entry 0 (itself or an active descendant) carries the Enemey1 post; the rest are unused.
  Array<Ref<SceneObject>> Lev1Enemy;
  // One transform per selectable tank; entry countingR is the tank the player drives.
  Array<Ref<SceneObject>> target;
  // Declared; nothing reads or writes it.
  static inline Ref<RayCastEnemy1> instance;

  bool idle() const { return idle_; }

  void on_first_frame() override;
  void on_physics_step() override;

 private:
  bool started_ = false;
  bool idle_ = false;
};

}  // namespace tf
