#pragma once
// RayCastEnemy: a sight ray on a child object of an enemy. Each physics step it turns toward the
// player's tank and looks; when its look first meets the tank it switches one missile post on
// (class flag set, component enabled), when it meets anything else it switches the post off. The
// post class is chosen by the exact name of the sight ray's parent object.
#include "engine/scene/component.h"

namespace tf {

class RayCastEnemy : public Component {
  TF_COMPONENT(RayCastEnemy)
 public:
  // Declared beside the posts' flags; nothing reads or writes it.
  static inline bool missileShootOnce = false;
  // The object that carries the post to switch.
  Ref<SceneObject> Lev1Enemy;
  // One transform per selectable tank; entry countingR is the tank the player drives.
  Array<Ref<SceneObject>> target;
  // Declared; nothing reads or writes it.
  static inline Ref<RayCastEnemy> instance;

  // True when start-up found the ray unable to work; it then does nothing at all.
  bool idle() const { return idle_; }

  void on_first_frame() override;
  void on_physics_step() override;

 private:
  bool started_ = false;
  bool idle_ = false;
};

}  // namespace tf
