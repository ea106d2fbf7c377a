#pragma once
// WeaponSystemManagerTank: fills the WeaponSystem registry with the scene's pool manager and
// target finder when created, and makes both forget their contents when destroyed.
#include "engine/scene/component.h"

namespace tf {

class WeaponSystemManagerTank : public Component {
  TF_COMPONENT(WeaponSystemManagerTank)
 public:
  void on_create() override;
  void on_destroy() override;
};

}  // namespace tf
