/*
 * Keeps the launchers of one tank in a list and routes fire and switch requests to the one at
 * CurrentWeapon. Creation fills the list and hands out the target tags. Each frame then rebuilds
 * the OnActive flags from the index, so the index is the lasting state and a flag set elsewhere
 * holds only until the next frame. Firing goes straight to the launcher, which applies its own
 * ammunition and fire-rate gates.
 */
#include "game/weapons/weapon_controller_tank.h"

#include <cstdint>

#include "engine/core/log.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/world.h"
#include "game/weapons/renderers.h"
#include "game/weapons/weapon_launcher_tank.h"

namespace tf {

TF_COMPONENT_TYPE(WeaponControllerTank) {
  t.field("TargetTag", &WeaponControllerTank::TargetTag);
  t.field("WeaponLists", &WeaponControllerTank::WeaponLists);
  t.field("CurrentWeapon", &WeaponControllerTank::CurrentWeapon);
  t.field("ShowCrosshair", &WeaponControllerTank::ShowCrosshair);
  t.field("HideNoUse", &WeaponControllerTank::HideNoUse);
  t.handler("LaunchWeapon", static_cast<void (WeaponControllerTank::*)()>(&WeaponControllerTank::LaunchWeapon));
  t.handler("LaunchWeaponAt", static_cast<void (WeaponControllerTank::*)(int)>(&WeaponControllerTank::LaunchWeapon));
  t.handler("SwitchWeapon", &WeaponControllerTank::SwitchWeapon);
}

void WeaponControllerTank::on_create() {
  std::vector<WeaponLauncherTank*> found = object().get_components_in_children<WeaponLauncherTank>();
  // With no launcher in the hierarchy, a list already set on the component is kept instead of
  // being emptied.
  if (found.empty()) return;
  WeaponLists.clear();
  for (WeaponLauncherTank* launcher : found) {
    WeaponLists.emplace_back(launcher);
    launcher->TargetTag = TargetTag;
  }
}

void WeaponControllerTank::on_first_frame() {
  for (const Ref<WeaponLauncherTank>& ref : WeaponLists) {
    WeaponLauncherTank* launcher = ref.get();
    if (!launcher) continue;
    // Handed over a second time so that tags changed after on_create still reach the launchers.
    launcher->TargetTag = TargetTag;
    launcher->ShowCrosshair = ShowCrosshair;
  }
}

void WeaponControllerTank::on_frame() {
  // The flags are cleared before one is set, so an index without a launcher leaves none active.
  for (const Ref<WeaponLauncherTank>& ref : WeaponLists)
    if (WeaponLauncherTank* launcher = ref.get()) launcher->OnActive = false;
  if (WeaponLauncherTank* current = GetCurrentWeapon()) current->OnActive = true;
}

WeaponLauncherTank* WeaponControllerTank::GetCurrentWeapon() const {
  if (CurrentWeapon < 0 || !WeaponLists.has(CurrentWeapon)) return nullptr;
  return WeaponLists[CurrentWeapon].get();
}

void WeaponControllerTank::LaunchWeapon(int index) {
  CurrentWeapon = index;
  if (WeaponLauncherTank* launcher = GetCurrentWeapon()) launcher->Shoot();
}

void WeaponControllerTank::LaunchWeapon() {
  if (WeaponLauncherTank* launcher = GetCurrentWeapon()) {
    launcher->Shoot();
    log_info("launch weapon function checkingggg.....");
  }
}

void WeaponControllerTank::SwitchWeapon() {
  const int count = static_cast<int>(WeaponLists.size());
  // An index set out of range by LaunchWeapon(index) wraps to 0 (never past the int range).
  CurrentWeapon = CurrentWeapon == INT32_MAX ? 0 : CurrentWeapon + 1;
  // With three launchers the index runs 0, 1, 2, and then 3 becomes 0; an empty list also gives 0.
  if (CurrentWeapon >= count) CurrentWeapon = 0;
  for (int i = 0; i < count; ++i) {
    WeaponLauncherTank* launcher = WeaponLists[i].get();
    if (!launcher) continue;
    if (i == CurrentWeapon) {
      launcher->OnActive = true;
      if (HideNoUse) HideWeapon(&launcher->object(), true);
    } else {
      if (HideNoUse) HideWeapon(&launcher->object(), false);
      launcher->OnActive = false;
    }
  }
}

void WeaponControllerTank::HideWeapon(SceneObject* weapon, bool show) {
  if (!weapon) return;
  set_renderers_enabled(*weapon, show, true);
}

}  // namespace tf
