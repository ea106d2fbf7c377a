#pragma once
// WeaponControllerTank: a tank's weapons. It collects the launchers in its hierarchy, makes
// exactly one of them current (OnActive) each frame, fires the current one on request and
// switches to the next one on request, optionally hiding the others.
#include <string>

#include "engine/scene/component.h"

namespace tf {

class WeaponLauncherTank;

class WeaponControllerTank : public Component {
  TF_COMPONENT(WeaponControllerTank)
 public:
  // Handed to every launcher.
  Array<std::string> TargetTag{"Enemy"};
  // The launchers, in hierarchy order (filled when the component is created).
  Array<Ref<WeaponLauncherTank>> WeaponLists;
  // Index of the current launcher.
  int CurrentWeapon = 0;
  // Handed to every launcher's ShowCrosshair before the first frame.
  bool ShowCrosshair = false;
  // When switching, hide the renderers of the launchers that are not current.
  bool HideNoUse = false;

  // CurrentWeapon = index; fires that launcher if it exists.
  void LaunchWeapon(int index);
  // Fires the current launcher if it exists (the fire button's call).
  void LaunchWeapon();
  // Selects the next launcher, wrapping to 0.
  void SwitchWeapon();
  // Sets the enabled flag of every renderer on `weapon` and its active descendants.
  void HideWeapon(SceneObject* weapon, bool show);
  // The launcher at CurrentWeapon, or nullptr.
  WeaponLauncherTank* GetCurrentWeapon() const;

  void on_create() override;
  void on_first_frame() override;
  void on_frame() override;
};

}  // namespace tf
