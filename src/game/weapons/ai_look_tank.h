#pragma once
// AILookTank: turns its object toward the nearest tagged target within Distance, fires a
// randomly chosen launcher of the controller on the same object while the target is nearly
// straight ahead, and forgets the target 3 seconds after choosing it to pick again.
#include <string>

#include "engine/scene/component.h"

namespace tf {

class WeaponControllerTank;

class AILookTank : public Component {
  TF_COMPONENT(AILookTank)
 public:
  // Tags of the targets it looks for.
  Array<std::string> TargetTag{"Enemy"};
  // Search range.
  float Distance = 1000;

  // The current target (empty when searching).
  SceneObject* current_target() const;
  int weapon_index() const { return indexWeapon; }

  void on_first_frame() override;
  void on_frame() override;

 private:
  void search();
  int indexWeapon = 0;
  Ref<SceneObject> target;
  Ref<WeaponControllerTank> weapon;
  double timeAIattack = 0;
};

}  // namespace tf
