#pragma once
// ReloadFireLock: locks the fire button while the player's current weapon reloads and releases
// it when the reload ends, through the button's lock (FireLoadingCodeF.showLoadingFireF) and its
// release (FiringResumeWorkF.showLoadingFireFinishf on the same object). The lock's overlay shows
// for as long as the reload runs.
#include "engine/scene/component.h"

namespace tf {

class WeaponLauncherTank;
class WeaponControllerTank;

class ReloadFireLock : public Component {
  TF_COMPONENT(ReloadFireLock)
 public:
  // True while the button is locked by this component.
  bool locked() const { return locked_; }

  void on_frame() override;

  // The weapon the player fires now (nullptr before the battle's tank is known).
  WeaponLauncherTank* weapon();
  static WeaponLauncherTank* player_weapon();

 private:
  bool locked_ = false;
  Ref<WeaponControllerTank> controller_;
};

}  // namespace tf
