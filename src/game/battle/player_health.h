#pragma once
// PlayerHealth: the player's tank health. It falls only when an enemy projectile tagged
// "newBullet" collides with the tank (50 a hit, 100 on the last level), warns once at exactly
// 150, and below 50 blows the tank up and shows the fail panel 0.8 s later.
#include "engine/core/class_statics.h"
#include "engine/scene/component.h"

namespace tf {

class Slider;

class PlayerHealth : public Component {
  TF_COMPONENT(PlayerHealth)
 public:
  // Health bar; its maximum is also what the health box refills to.
  Ref<Slider> PlayerSlider;
  int CurrentHealth = 500;
  // The player health of the current battle.
  static inline Ref<PlayerHealth> instance;
  // Low-health warning sound object, switched on at exactly 150.
  Ref<SceneObject> HealthLowSound;
  // Explosion effects of the tank: all hidden at start, entry 0 shown at defeat.
  Array<Ref<SceneObject>> DestroyParticles;
  // Entry 0 carries the rigid body the launch force acts on.
  Array<Ref<SceneObject>> obj1;
  Ref<SceneObject> JoyStatic;
  Ref<SceneObject> FireBtn;
  // While set, the launch force acts each frame. Nothing in the game sets it but the scene.
  bool ForceBool = false;

  // The fail sequence; run by name 0.8 s after defeat.
  void ShowFailPanel();
  // Time scale 0.
  void FailTimeFn();
  // Destroys the tank's own object.
  void OnDestroyFn();

  void on_first_frame() override;
  void on_frame() override;
  void on_collision_begin(const Collision& collision) override;

  // The object of the enemy component that fired the last hit that counted, when the shot named one;
  // empty before any such hit or once that enemy is gone.
  SceneObject* last_hit_by() const { return last_hit_by_.get(); }

  // Health taken by one hit at `level`.
  static int hit_cost(int level) { return level == 10 ? 100 : 50; }

 private:
  bool defeated_ = false;
  Ref<SceneObject> last_hit_by_;
};

TF_CLASS_STATIC(Scene, PlayerHealth::instance, {});

}  // namespace tf
