#pragma once
// DamageBaseTank: the base of the damage dealers, with the owner credited in every DamagePack,
// the damage per delivery and the tag filters. DamageBaseTankF is a stand-alone twin of it.
#include <string>

#include "engine/scene/component.h"

namespace tf {

class ObjectPoolTank;

// Fields and operations both DamageBaseTank and DamageBaseTankF carry.
struct DamageDealerFields {
  // Impact effect shown by DamageTank.
  Ref<SceneObject> Effect;
  // Credited with the damage; sent in every DamagePack.
  Ref<SceneObject> Owner;
  // Damage per delivery.
  int Damage = 20;
  // Public slot for the poolable component (the dealers keep their own).
  Ref<ObjectPoolTank> objectPool;
  // Tags the chain weapon looks for; passed on to spawned dealers.
  Array<std::string> TargetTag{"Enemy"};
  // Tags never damaged by contact or explosion.
  Array<std::string> IgnoreTag;
};

class DamageBaseTank : public Component, public DamageDealerFields {
  TF_COMPONENT(DamageBaseTank)
 public:
  // False when the tag of `gob` equals any entry of IgnoreTag.
  bool DoDamageCheck(const SceneObject* gob) const;
  // Makes the physics ignore contacts between this dealer's collider and its shooter `owner`,
  // and every collider of the hierarchy of Owner.
  void IgnoreSelf(SceneObject* owner);
  // The "ApplyDamage" broadcast of Damage and Owner to `target`.
  void deliver_damage(SceneObject& target) const;
};

class DamageBaseTankF : public Component, public DamageDealerFields {
  TF_COMPONENT(DamageBaseTankF)
 public:
  bool DoDamageCheck(const SceneObject* gob) const;
  void IgnoreSelf(SceneObject* owner);
};

// The shared steps behind both classes.
bool dealer_damage_check(const DamageDealerFields& d, const SceneObject* gob);
void dealer_ignore_self(Component& dealer, const DamageDealerFields& d, SceneObject* owner);

}  // namespace tf
