/*
 * Registers the fields that launchers and projectiles share, and decides by exact tag comparison
 * whether an object may be damaged.
 */
#include "game/weapons/weapon_base_tank.h"

#include "engine/scene/world.h"
#include "game/weapons/object_pool_tank.h"

namespace tf {

TF_COMPONENT_TYPE(WeaponBaseTank) {
  t.field("Owner", &WeaponBaseTank::Owner);
  t.field("Target", &WeaponBaseTank::Target);
  t.field("objectPool", &WeaponBaseTank::objectPool);
  t.field("TargetTag", &WeaponBaseTank::TargetTag);
  t.field("IgnoreTag", &WeaponBaseTank::IgnoreTag);
  t.field("RigidbodyProjectile", &WeaponBaseTank::RigidbodyProjectile);
  t.field("TorqueSpeedAxis", &WeaponBaseTank::TorqueSpeedAxis);
  t.field("TorqueObject", &WeaponBaseTank::TorqueObject);
}

bool tag_listed(const Array<std::string>& tags, std::string_view tag) {
  for (const std::string& t : tags)
    if (t == tag) return true;
  return false;
}

bool WeaponBaseTank::DoDamageCheck(const SceneObject* gob) const {
  // A null object passes, as does every object while IgnoreTag is empty, so a caller that needs a
  // real object must test for null itself.
  return !gob || !tag_listed(IgnoreTag, gob->tag());
}

}  // namespace tf
