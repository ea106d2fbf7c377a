#pragma once
// TankMover: drives the player's tank from the on-screen joystick, forwards the fire and
// switch-weapon buttons to the tank's weapon controller, switches the driving and firing looks
// (track, hatch and tyre-smoke animators, wheel spinners, motor sounds) and collects health boxes.
#include "engine/scene/component.h"

namespace tf {

class Joystick;
class SoundSource;
class WeaponControllerTank;
class joybutton;

class TankMover : public Component {
  TF_COMPONENT(TankMover)
 public:
  // Forward speed in units per second at full deflection.
  float Speed = 10;
  // Turn rate in degrees per second at full deflection (scenes set the rate used in play).
  float TurnSpeed = 0.02f;
  // The tank's weapon controller, found at start-up on the tank or its children.
  Ref<WeaponControllerTank> weapon;
  // The driving joystick, found at start-up.
  Ref<Joystick> joystick;
  // Wheel objects, each with a `rotate` spinner.
  Array<Ref<SceneObject>> Tyres;
  // Hatch animators (parameter "tankUP").
  Array<Ref<SceneObject>> CapUp;
  // Further driving animators.
  Array<Ref<SceneObject>> Anim1;
  // Track animators.
  Array<Ref<SceneObject>> OneTankWalk;
  // Firing animators.
  Array<Ref<SceneObject>> OneTankShoot;
  // Entry 0 is the refill effect.
  Array<Ref<SceneObject>> HealthIncreaseParticles;
  // Tyre-smoke animators (parameter "TSmoke4").
  Array<Ref<SceneObject>> TyreSmoke;
  // Track (moving) and idle motor sound objects.
  Ref<SceneObject> TankChainSound;
  Ref<SceneObject> TankIdleSound;
  // Played on a refill.
  Ref<SoundSource> HealthPickupSound;

  // The fire button: fires the current weapon and starts the firing animation.
  void FireFun();
  // The fire button's release: the firing animation stops 0.8 s later.
  void fireup();
  void ShootAnimFalse();
  // The switch-weapon button.
  void FireFun2();
  // The driving look on and off (the joystick's press and release).
  void RotateEnabled();
  void RotateDisable();
  // The track animation stops (0.5 s after the driving look went off).
  void WalkSlowStop();

  // Health at or above which a box is left in place.
  static constexpr int kRefillBelow = 500;

  void on_first_frame() override;
  void on_frame() override;
  void on_trigger_begin(const TriggerContact& contact) override;

 private:
  Ref<joybutton> joybutton_;
};

}  // namespace tf
