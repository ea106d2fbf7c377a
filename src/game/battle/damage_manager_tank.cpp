/*
 * Takes hit points off a receiver and carries out its death. A DamagePack hit updates the health
 * bar and, when it kills, raises the static signals at once but leaves the removal to a delayed
 * call of Dead. The integer form shares only the hit points and calls Dead directly. Because a
 * dying receiver can still be hit during the delay, the sign of HP and kill_raised_ together keep
 * one death from counting twice.
 */
#include "game/battle/damage_manager_tank.h"

#include <algorithm>
#include <iterator>

#include "engine/audio/sound_source.h"
#include "engine/core/log.h"
#include "engine/prefs/prefs.h"
#include "engine/scene/world.h"
#include "engine/ui/slider.h"
#include "game/core/identifiers.h"
#include "game/core/stored_level.h"
#include "game/weapons/debris.h"
#include "game/weapons/object_pool_manager_tank.h"
#include "game/weapons/object_pool_tank.h"
#include "game/weapons/weapon_system.h"

namespace tf {

TF_COMPONENT_TYPE(DamageManagerTank) {
  t.field("Effect", &DamageManagerTank::Effect);
  t.field("HP", &DamageManagerTank::HP);
  t.field("LatestHit", &DamageManagerTank::LatestHit);
  t.field("sd", &DamageManagerTank::sd);
  t.field("EnemyHalfDie", &DamageManagerTank::EnemyHalfDie);
  t.static_field("Dm", &DamageManagerTank::Dm);
  t.static_field("HealthBoxBool", &DamageManagerTank::HealthBoxBool);
  t.handler("ApplyDamage", static_cast<void (DamageManagerTank::*)(DamagePack)>(&DamageManagerTank::ApplyDamage));
  t.handler("Dead", &DamageManagerTank::Dead);
}

// The level is a zero-based index into the table: 0 gives BlackTrack, 10 gives GrayTank, and 11 or
// a negative level gives nullptr.
const char* DamageManagerTank::health_box_name(int level) {
  using namespace object_names;
  static constexpr const char* kNames[] = {BlackTrack, ThunderTrack, BlackTrack,   GreenTank,
                                           ThunderTrack, WarTank,    ThunderTrack, GrayTank,
                                           ThunderTrack, BaseTank,   GrayTank};
  if (level < 0 || level >= static_cast<int>(std::size(kNames))) return nullptr;
  return kNames[level];
}

void DamageManagerTank::raise_kill() {
  Dm = true;
  // Stops at INT32_MAX, since signed overflow would be undefined.
  if (KillsPending < INT32_MAX) ++KillsPending;
}

void DamageManagerTank::on_create() {
  // A pending kill is left alone: a receiver appearing must not erase another's death. The
  // battle's start-up clears what an earlier battle left.
  pool_object_ = get_component<ObjectPoolTank>();
}

void DamageManagerTank::ApplyDamage(DamagePack pack) {
  if (HP < 0) return;
  // Recorded before the tag check, so an object not tagged Enemy still notes who hit it, though it
  // loses no hit points.
  LatestHit = pack.Owner.get();
  if (object().tag() != tags::Enemy) return;
  // Saturating, so a huge hit on a huge HP can never overflow.
  long long next = static_cast<long long>(HP) - pack.Damage;
  HP = static_cast<int>(std::clamp<long long>(next, INT32_MIN, INT32_MAX));
  // The range is tested on what is left after the hit: 250 less 200 leaves 50 and plays every
  // sound, while a killing hit plays none.
  if (HP >= 1 && HP <= 100) {
    for (long long i = 0; i < static_cast<long long>(EnemyHalfDie.size()); ++i) {
      EnemyHalfDie[i]->play();
      log_info("halfdie");
    }
  }
  sd->set_value(static_cast<float>(HP));
  if (HP > 0) {
    kill_raised_ = false;
    return;
  }
  // With 30 left, a hit of 50 leaves -20 and the guard at the top drops later hits; a hit of
  // exactly 30 leaves 0, which passes that guard, so this flag has to stop the second kill.
  if (kill_raised_) return;  // already dying: one death, one kill
  kill_raised_ = true;
  raise_kill();
  const char* box = health_box_name(stored_level(prefs(world())));
  if (box && object().name() == box) {
    log_info("destroy");
    HealthBoxBool = true;
  }
  call_later("Dead", 0.1f);
}

void DamageManagerTank::ApplyDamage(int damage) {
  if (HP < 0) return;
  long long next = static_cast<long long>(HP) - damage;
  HP = static_cast<int>(std::clamp<long long>(next, INT32_MIN, INT32_MAX));
  if (HP <= 0) {
    log_info("hi");
    Dead();
  }
}

void DamageManagerTank::Dead() {
  world().destroy(&object());
  if (SceneObject* effect = Effect.get()) {
    Vec3 position = transform().position();
    Quat rotation = transform().rotation();
    ObjectPoolManagerTank* pool = WeaponSystem::Pool.get();
    // The pool is used only when one exists and the template carries an ObjectPoolTank; otherwise
    // the effect is cloned.
    SceneObject* shown = pool && effect->get_component<ObjectPoolTank>() ? pool->Instantiate(effect, position, rotation)
                                                                         : world().clone(*effect, position, rotation);
    // The effect throws the pieces of what died: it is still here until the frame ends.
    if (DebrisBurst* debris = shown ? shown->get_component<DebrisBurst>() : nullptr) debris->Throw(object());
  }
  if (ObjectPoolTank* own = pool_object_.get()) own->Destroying();
  else world().destroy(&object());
  object().broadcast("OnDead");
}

}  // namespace tf
