#pragma once
// DamageManagerTank: hit points of an enemy. Damage arrives through the "ApplyDamage" named-call
// broadcast with a DamagePack; at 0 or below the receiver raises the kill signal (and, for the
// level's health-box carrier, the health-box signal) that the battle flow manager consumes in
// its next frame, and removes its object 0.1 s later, leaving its death effect.
#include "engine/core/class_statics.h"
#include "engine/scene/component.h"
#include "game/core/damage_pack.h"

namespace tf {

class Slider;
class SoundSource;
class ObjectPoolTank;

class DamageManagerTank : public Component {
  TF_COMPONENT(DamageManagerTank)
 public:
  // Death effect template, cloned (or taken from the pool) where the receiver dies; may be empty.
  Ref<SceneObject> Effect;
  // Current hit points.
  int HP = 500;
  // The owner of the last pack that passed the first guard.
  Ref<SceneObject> LatestHit;
  // Health bar; its value follows HP. Required of every receiver tagged "Enemy".
  Ref<Slider> sd;
  // Played by every hit that leaves HP between 1 and 100.
  Array<Ref<SoundSource>> EnemyHalfDie;

  // Kill signal: set by a dying receiver tagged "Enemy", cleared by the battle flow manager.
  static inline bool Dm = false;
  // Kills raised since the manager last looked, so deaths in the same frame are each counted.
  static inline int KillsPending = 0;
  // Health-box signal: set by the dying receiver that bears the level's health-box name.
  static inline bool HealthBoxBool = false;

  // The receiving end of the "ApplyDamage" broadcast.
  virtual void ApplyDamage(DamagePack pack);
  // The integer form: no tag check, no signals, no sounds, no health bar.
  virtual void ApplyDamage(int damage);
  // Removal: destroys the object, leaves the death effect, broadcasts "OnDead".
  void Dead();

  void on_create() override;

  // The name whose death drops a health box in `level`, or nullptr for a level without one.
  static const char* health_box_name(int level);
  // Raises the kill signal for one death.
  static void raise_kill();

 private:
  Ref<ObjectPoolTank> pool_object_;
  // The kill of this receiver was raised; a later hit at exactly 0 does not raise another.
  bool kill_raised_ = false;
};

TF_CLASS_STATIC(Scene, DamageManagerTank::Dm, false);
TF_CLASS_STATIC(Scene, DamageManagerTank::KillsPending, 0);
TF_CLASS_STATIC(Scene, DamageManagerTank::HealthBoxBool, false);

}  // namespace tf
