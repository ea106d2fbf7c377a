/*
 * Drives the player's tank from the on-screen joystick and runs what goes with it: firing, track
 * and wheel animation, engine sounds and health pickups. Movement is polled in on_frame, while
 * firing and the moving look are handlers called from outside, so the look does not follow the
 * stick by itself. Delayed handlers end the shooting and track animations. References are looked
 * up in on_first_frame, and without a joystick the tank stays still.
 */
#include "game/player/tank_mover.h"

#include "engine/audio/sound_source.h"
#include "engine/core/log.h"
#include "engine/physics/contact.h"
#include "engine/render/animation_controller.h"
#include "engine/scene/world.h"
#include "engine/ui/joystick.h"
#include "engine/ui/slider.h"
#include "game/battle/player_health.h"
#include "game/core/identifiers.h"
#include "game/player/joybutton.h"
#include "game/player/spinners.h"
#include "game/weapons/weapon_controller_tank.h"

namespace tf {

namespace {

// Empty entries and objects without an AnimationController are skipped, so the lists may have
// gaps.
template <typename Fn>
void for_each_animator(const Array<Ref<SceneObject>>& list, Fn&& fn) {
  for (const Ref<SceneObject>& entry : list)
    if (SceneObject* o = entry.get())
      if (auto* animator = o->get_component<AnimationController>()) fn(*animator);
}

void enable_animators(const Array<Ref<SceneObject>>& list, bool on) {
  for_each_animator(list, [on](AnimationController& a) { a.set_enabled(on); });
}

void set_parameter(const Array<Ref<SceneObject>>& list, const char* name, int value) {
  for_each_animator(list, [&](AnimationController& a) { a.SetInteger(name, value); });
}

void set_active(const Ref<SceneObject>& object, bool on) {
  if (SceneObject* o = object.get()) o->set_active(on);
}

}  // namespace

TF_COMPONENT_TYPE(TankMover) {
  t.field("Speed", &TankMover::Speed);
  t.field("TurnSpeed", &TankMover::TurnSpeed);
  t.field("weapon", &TankMover::weapon);
  t.field("joystick", &TankMover::joystick);
  t.field("Tyres", &TankMover::Tyres);
  t.field("CapUp", &TankMover::CapUp);
  t.field("Anim1", &TankMover::Anim1);
  t.field("OneTankWalk", &TankMover::OneTankWalk);
  t.field("OneTankShoot", &TankMover::OneTankShoot);
  t.field("HealthIncreaseParticles", &TankMover::HealthIncreaseParticles);
  t.field("TyreSmoke", &TankMover::TyreSmoke);
  t.field("TankChainSound", &TankMover::TankChainSound);
  t.field("TankIdleSound", &TankMover::TankIdleSound);
  t.field("HealthPickupSound", &TankMover::HealthPickupSound);
  t.handler("FireFun", &TankMover::FireFun);
  t.handler("fireup", &TankMover::fireup);
  t.handler("ShootAnimFalse", &TankMover::ShootAnimFalse);
  t.handler("FireFun2", &TankMover::FireFun2);
  t.handler("RotateEnabled", &TankMover::RotateEnabled);
  t.handler("RotateDisable", &TankMover::RotateDisable);
  t.handler("WalkSlowStop", &TankMover::WalkSlowStop);
}

// The weapon and joystick found here replace values set through the registered fields. The tank
// starts in its idle state: idle sound on, walk and shoot animators off.
void TankMover::on_first_frame() {
  weapon = get_component_in_children<WeaponControllerTank>();
  joystick = world().find_component<Joystick>();
  joybutton_ = world().find_component<joybutton>();
  set_active(TankChainSound, false);
  set_active(TankIdleSound, true);
  enable_animators(OneTankWalk, false);
  enable_animators(OneTankShoot, false);
}

void TankMover::on_frame() {
  Joystick* stick = joystick.get();
  if (!stick) return;
  const float dt = time().delta_time;
  Transform& self = transform();
  // Turning comes before moving, so the step follows the new heading. With Speed 10, the stick
  // half forward and a 0.02 s frame, the tank moves 0.5 * 10 * 0.02 = 0.1 units.
  self.rotate(kUp, stick->horizontal * TurnSpeed * dt, Space::Self);
  // Set directly, not through physics: the tank's body follows its transform.
  self.set_position(self.position() + self.forward() * (stick->vertical * Speed * dt));
}

void TankMover::FireFun() {
  if (WeaponControllerTank* controller = weapon.get()) {
    controller->LaunchWeapon();
    log_info("weapon var checkinggg fffff.....");
  }
  // Runs even without a weapon controller. The animators stay on until ShootAnimFalse, which
  // fireup schedules.
  enable_animators(OneTankShoot, true);
}

// The string must match the handler name registered above, so rename both together.
void TankMover::fireup() { call_later("ShootAnimFalse", 0.8f); }

void TankMover::ShootAnimFalse() { enable_animators(OneTankShoot, false); }

void TankMover::FireFun2() {
  if (WeaponControllerTank* controller = weapon.get()) controller->SwitchWeapon();
}

// Counterpart of RotateDisable: what is switched on here is switched off there, except the walk
// animators, which WalkSlowStop ends later. The chain and idle sound objects swap, so one is
// active at a time.
void TankMover::RotateEnabled() {
  set_parameter(TyreSmoke, anim_params::TSmoke4, 1);
  set_parameter(CapUp, anim_params::tankUP, 1);
  for (const Ref<SceneObject>& tyre : Tyres)
    if (SceneObject* o = tyre.get())
      if (auto* spinner = o->get_component<rotate>()) spinner->set_enabled(true);
  enable_animators(OneTankWalk, true);
  enable_animators(Anim1, true);
  set_active(TankChainSound, true);
  set_active(TankIdleSound, false);
}

void TankMover::RotateDisable() {
  set_parameter(TyreSmoke, anim_params::TSmoke4, 0);
  set_parameter(CapUp, anim_params::tankUP, 0);
  for (const Ref<SceneObject>& tyre : Tyres)
    if (SceneObject* o = tyre.get())
      if (auto* spinner = o->get_component<rotate>()) spinner->set_enabled(false);
  enable_animators(Anim1, false);
  // The tracks run on for half a second.
  call_later("WalkSlowStop", 0.5f);
  set_active(TankChainSound, false);
  set_active(TankIdleSound, true);
}

void TankMover::WalkSlowStop() { enable_animators(OneTankWalk, false); }

// Every check comes before the first change, so a box that cannot be used, for instance because
// health is at or above kRefillBelow, stays in place for later.
void TankMover::on_trigger_begin(const TriggerContact& contact) {
  SceneObject* box = contact.object;
  // A box already marked for destruction is ignored, so a second contact before it disappears does
  // not use it again.
  if (!box || box->tag() != tags::Healthbox || box->is_destroy_marked()) return;
  PlayerHealth* health = PlayerHealth::instance.get();
  if (!health || health->CurrentHealth >= kRefillBelow) return;
  Slider* bar = health->PlayerSlider.get();
  if (!bar) return;
  if (SoundSource* sound = HealthPickupSound.get()) sound->play();
  // The slider's maximum serves as full health. The cast drops any fraction, and the bar is then
  // set from the whole number so that both agree.
  health->CurrentHealth = static_cast<int>(bar->max_value);
  log_info("hi");
  bar->value = static_cast<float>(health->CurrentHealth);
  world().destroy(box);
  if (HealthIncreaseParticles.has(0)) set_active(HealthIncreaseParticles[0], true);
}

}  // namespace tf
