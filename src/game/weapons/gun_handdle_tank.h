#pragma once
// GunHanddleTank: finds the weapon controller on its object or below it; nothing else.
#include "engine/scene/component.h"

namespace tf {

class WeaponControllerTank;

class GunHanddleTank : public Component {
  TF_COMPONENT(GunHanddleTank)
 public:
  // The first controller on its object or its active descendants, found before the first frame.
  Ref<WeaponControllerTank> weapon;
  void on_first_frame() override;
};

}  // namespace tf
