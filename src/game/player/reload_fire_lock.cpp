/*
 * Watches the current weapon's reload state each frame and passes on its changes, not the state
 * itself. The tank comes from the game manager, its controller is kept once found, and the weapon
 * is asked for anew each time, so a weapon switch is noticed.
 */
#include "game/player/reload_fire_lock.h"

#include "engine/scene/world.h"
#include "game/battle/game_manager.h"
#include "game/player/fire_loading_code_f.h"
#include "game/weapons/weapon_controller_tank.h"
#include "game/weapons/weapon_launcher_tank.h"

namespace tf {

TF_COMPONENT_TYPE(ReloadFireLock) {}

WeaponLauncherTank* ReloadFireLock::player_weapon() {
  GameManager* gm = GameManager::instace.get();
  if (!gm || !gm->Players.has(gm->tank())) return nullptr;
  SceneObject* tank = gm->Players[gm->tank()].get();
  auto* controller = tank ? tank->get_component<WeaponControllerTank>() : nullptr;
  return controller ? controller->GetCurrentWeapon() : nullptr;
}

WeaponLauncherTank* ReloadFireLock::weapon() {
  // Looked up again for as long as the reference is empty, which covers frames before the tank
  // exists.
  if (!controller_) {
    GameManager* gm = GameManager::instace.get();
    SceneObject* tank = gm && gm->Players.has(gm->tank()) ? gm->Players[gm->tank()].get() : nullptr;
    if (tank) controller_ = tank->get_component<WeaponControllerTank>();
  }
  WeaponControllerTank* c = controller_.get();
  return c ? c->GetCurrentWeapon() : nullptr;
}

void ReloadFireLock::on_frame() {
  WeaponLauncherTank* w = weapon();
  // No weapon counts as not reloading, so losing it during a reload releases the button.
  bool reloading = w && w->Reloading;
  if (reloading == locked_) return;
  locked_ = reloading;
  if (reloading) {
    if (FireLoadingCodeF* lock = FireLoadingCodeF::instance.get()) lock->showLoadingFireF();
  } else if (auto* release = get_component<FiringResumeWorkF>()) {
    release->showLoadingFireFinishf();
  }
}

}  // namespace tf
