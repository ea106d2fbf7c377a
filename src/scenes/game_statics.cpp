/*
 * Resets class-wide state in two layers, so that a scene load and a fresh start share one list.
 * The outer function runs the inner one and then clears what a scene load has to keep. A new
 * static belongs in exactly one of the two, or it carries its last value into the next scene or
 * test.
 */
#include "scenes/game_statics.h"

#include "engine/scene/scene_object.h"
#include "game/ads/all_ads_settings.h"
#include "game/battle/damage_manager_tank.h"
#include "game/battle/game_manager.h"
#include "game/battle/player_health.h"
#include "game/core/battle_state.h"
#include "game/enemies/enemy_posts.h"
#include "game/enemies/ray_cast_enemy.h"
#include "game/enemies/ray_cast_enemy1.h"
#include "game/menus/main_menu.h"
#include "game/menus/tank_selection.h"
#include "game/player/fire_loading_code_f.h"
#include "game/side/pool_manager.h"
#include "game/side/rotatefff.h"
#include "game/weapons/camera_effects.h"
#include "game/weapons/weapon_system.h"
#include "scenes/battle/autoplay_bot.h"

namespace tf {

void reset_scene_statics() {
  GameManager::instace = nullptr;
  GameManager::counterDM = 0;
  GameManager::PauseBool = false;
  battle_state::help_shown = false;
  DamageManagerTank::Dm = false;
  DamageManagerTank::KillsPending = 0;
  DamageManagerTank::HealthBoxBool = false;
  PlayerHealth::instance = nullptr;
  FireLoadingCodeF::instance = nullptr;
  // The posts, like the bot further down, reset their own statics, so a static added there is
  // handled there.
  reset_post_statics();
  RayCastEnemy::missileShootOnce = false;
  RayCastEnemy::instance = nullptr;
  RayCastEnemy1::missileShootOnce = false;
  RayCastEnemy1::instance = nullptr;
  WeaponSystem::Pool = nullptr;
  WeaponSystem::Finder = nullptr;
  CameraEffects::Shaker = nullptr;
  AutoplayBot::reset_statics();
  PoolManager::Instance = nullptr;
  Rotatefff::Rotated.clear();
  TankSelection::instance = nullptr;
  MainMenu::instance = nullptr;
  MainMenu::PlayerCount = 0;
}

void reset_game_statics() {
  reset_scene_statics();
  // TankSelection is split between the layers: its instance handle goes with the scene, while
  // these two counters survive a scene load.
  TankSelection::countingR = 0;
  TankSelection::countingL = 0;
  // The ad orchestrator is kept alive across scene loads, so its handle is too.
  AllAdsSettings::Instance = nullptr;
}

}  // namespace tf
