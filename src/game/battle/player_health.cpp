/*
 * Carries the player's tank from a hit to the fail panel. A collision that counts lowers
 * CurrentHealth and the slider; the one that takes it below 50 asks GameManager whether the battle
 * is still open, then burns the tank and schedules ShowFailPanel by name. Splitting the defeat in
 * two lets the explosion play before the panel sets the time scale to 0.
 */
#include "game/battle/player_health.h"

#include "engine/core/log.h"
#include "engine/physics/contact.h"
#include "engine/physics/rigid_body.h"
#include "engine/prefs/prefs.h"
#include "engine/scene/world.h"
#include "engine/ui/slider.h"
#include "game/ads/ad_calls.h"
#include "game/battle/game_manager.h"
#include "game/core/identifiers.h"
#include "game/core/stored_level.h"
#include "game/presentation/battle_stings.h"
#include "game/presentation/charred_look.h"
#include "game/weapons/debris.h"
#include "game/weapons/weapon_base_tank.h"

namespace tf {

TF_COMPONENT_TYPE(PlayerHealth) {
  t.field("PlayerSlider", &PlayerHealth::PlayerSlider);
  t.field("CurrentHealth", &PlayerHealth::CurrentHealth);
  t.field("HealthLowSound", &PlayerHealth::HealthLowSound);
  t.field("DestroyParticles", &PlayerHealth::DestroyParticles);
  t.field("obj1", &PlayerHealth::obj1);
  t.field("JoyStatic", &PlayerHealth::JoyStatic);
  t.field("FireBtn", &PlayerHealth::FireBtn);
  t.field("ForceBool", &PlayerHealth::ForceBool);
  t.handler("ShowFailPanel", &PlayerHealth::ShowFailPanel);
  t.handler("FailTimeFn", &PlayerHealth::FailTimeFn);
  t.handler("OnDestroyFn", &PlayerHealth::OnDestroyFn);
}

namespace {

// Seconds from the defeat to the fail panel, which holds the game.
constexpr float kFailPanelDelay = 0.8f;

// The tank blows up where it stands: its explosion throws its pieces, down and still by the time the
// fail panel holds the game, and what is left is its own charred hulk, burning (the fire when a
// window shows it).
void burn_out(World& w, SceneObject& tank, SceneObject& explosion) {
  explosion.set_active(true);
  // The burst is optional: without one the explosion still shows and the tank is still charred.
  if (auto* debris = explosion.get_component<DebrisBurst>()) debris->Throw(tank, kFailPanelDelay);
  char_tank(w, tank);
  add_hulk_fire(w, tank);
}

}  // namespace

void PlayerHealth::on_first_frame() {
  instance = this;
  for (long long i = 0; i < static_cast<long long>(DestroyParticles.size()); ++i) DestroyParticles[i]->set_active(false);
  JoyStatic->set_active(true);
  FireBtn->set_active(true);
  ForceBool = false;
}

void PlayerHealth::on_frame() {
  if (!ForceBool) return;
  RigidBody* body = obj1[0]->get_component<RigidBody>();
  if (!body) return;
  // The force follows this component's own up direction but acts on the body of obj1[0], and it is
  // added again on each frame while ForceBool stays set.
  body->add_force(transform().up() * 1200.f);
  body->set_mass(200);
  log_info("force");
}

void PlayerHealth::on_collision_begin(const Collision& collision) {
  // Hits on a tank with no health left are dropped, so a burning hulk loses nothing more and keeps
  // its last_hit_by_.
  if (!collision.object || collision.object->tag() != tags::newBullet || CurrentHealth <= 0) return;
  GameManager* manager = GameManager::instace.get();
  int level = manager ? manager->level() : stored_level(prefs(world()));
  CurrentHealth -= hit_cost(level);
  auto* mover = collision.object->get_component<WeaponBaseTank>();
  // A shot without a WeaponBaseTank clears the previous owner, so last_hit_by_ describes this hit
  // and not an older one.
  last_hit_by_ = mover ? mover->Owner : Ref<SceneObject>();
  log_info(level == 10 ? "Decrease 100%" : "Decrease 50%");
  PlayerSlider->set_value(static_cast<float>(CurrentHealth));
  // With hits of 50 from 500, the seventh lands exactly on 150. Returning here skips no defeat,
  // since 150 is above the limit tested below.
  if (CurrentHealth == 150) {
    log_info("healthsound");
    HealthLowSound->set_active(true);
    return;
  }
  // A tank with exactly 50 left fights on. From 500 without a refill, hits of 50 bring defeat on
  // the tenth, and hits of 100 on the fifth.
  if (CurrentHealth >= 50) return;
  // Defeat, once per battle, and not when the win is already pending.
  if (defeated_ || (manager && !manager->try_defeat())) return;
  defeated_ = true;
  burn_out(world(), object(), *DestroyParticles[0]);
  call_later("ShowFailPanel", kFailPanelDelay);
  JoyStatic->set_active(false);
  FireBtn->set_active(false);
  // This flag only marks the battle as paused for its readers; time itself keeps running until
  // ShowFailPanel.
  GameManager::PauseBool = true;
}

void PlayerHealth::ShowFailPanel() {
  world().set_time_scale(0);
  GameManager& manager = *GameManager::instace;
  manager.LoosePanel->set_active(true);
  BattleStings::Play(world(), BattleStings::Loss);
  manager.hidegameplayobjects();
  manager.cameraPWL->set_active(true);
  ads::ShowRectBanner(AdPosition::BottomLeft);
  ads::showInterstitialThanVantor();
}

void PlayerHealth::FailTimeFn() { world().set_time_scale(0); }

void PlayerHealth::OnDestroyFn() { world().destroy(&object()); }

}  // namespace tf
