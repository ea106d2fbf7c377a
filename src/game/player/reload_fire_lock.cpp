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

void ReloadFireLock::on_frame() {
  WeaponLauncherTank* w = player_weapon();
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
