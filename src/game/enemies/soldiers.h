#pragma once
// Soldiers: an enemy soldier that always faces the player's tank and, while the tank is inside its
// trigger volume, fires a missile every 2 seconds; its animation controller's "pa" is 1 while the
// tank is in range and 2 once it leaves.
#include "engine/scene/component.h"

namespace tf {

class Soldiers : public Component {
  TF_COMPONENT(Soldiers)
 public:
  // One transform per selectable tank; entry countingR is the tank the player drives.
  Array<Ref<SceneObject>> target;
  // Launch point: missiles leave at its position with its rotation.
  Ref<SceneObject> rocketposition;
  // The missile template that is cloned.
  Ref<SceneObject> MissileFire;

  // One missile; called by name through the repeating call a "Player" collider starts.
  void MissileFunc1();

  bool idle() const { return idle_; }

  void on_first_frame() override;
  void on_frame() override;
  void on_trigger_begin(const TriggerContact& contact) override;
  void on_trigger_stay(const TriggerContact& contact) override;
  void on_trigger_end(const TriggerContact& contact) override;

 private:
  void face_target();
  void set_pa(int value);
  bool idle_ = false;
};

}  // namespace tf
