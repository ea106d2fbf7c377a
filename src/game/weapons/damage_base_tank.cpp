/*
 * Implements the steps shared by both dealer classes once, as free functions over
 * DamageDealerFields. The member functions pass themselves in, as the component and as the fields,
 * so a change to a shared step reaches both classes. Delivering damage belongs to DamageBaseTank
 * alone.
 */
#include "game/weapons/damage_base_tank.h"

#include "engine/physics/collider.h"
#include "engine/scene/world.h"
#include "game/core/damage_pack.h"
#include "game/weapons/object_pool_tank.h"
#include "game/weapons/weapon_base_tank.h"

namespace tf {

namespace {
// A field added to DamageDealerFields needs a line here to be registered, and then appears in both
// types.
template <typename C>
void describe_dealer(TypeBuilder<C>& t) {
  t.field("Effect", &DamageDealerFields::Effect);
  t.field("Owner", &DamageDealerFields::Owner);
  t.field("Damage", &DamageDealerFields::Damage);
  t.field("objectPool", &DamageDealerFields::objectPool);
  t.field("TargetTag", &DamageDealerFields::TargetTag);
  t.field("IgnoreTag", &DamageDealerFields::IgnoreTag);
}

// An inactive object ends the walk for its whole subtree, so colliders below it are not paired.
void ignore_hierarchy(Collider* own, SceneObject& obj) {
  if (!obj.active_in_hierarchy()) return;
  // Walks the components in place: a list per object would cost an allocation per shot.
  for (const auto& c : obj.components())
    if (auto* collider = dynamic_cast<Collider*>(c.get()))
      ignore_collision(own, collider, true);
  for (SceneObject* child : obj.children()) ignore_hierarchy(own, *child);
}
}  // namespace

TF_COMPONENT_TYPE(DamageBaseTank) { describe_dealer(t); }
TF_COMPONENT_TYPE(DamageBaseTankF) { describe_dealer(t); }

bool dealer_damage_check(const DamageDealerFields& d, const SceneObject* gob) {
  // Null passes the check, so a caller that needs an object must test for null itself.
  return !gob || !tag_listed(d.IgnoreTag, gob->tag());
}

void dealer_ignore_self(Component& dealer, const DamageDealerFields& d, SceneObject* owner) {
  Collider* own = dealer.get_component<Collider>();
  // Without a collider of its own or a shooter argument nothing is paired, even when the Owner
  // field is set.
  if (!own || !owner) return;
  if (Collider* theirs = owner->get_component<Collider>()) ignore_collision(own, theirs, true);
  // Starts at the root of the Owner field, not at the argument, so parents and siblings of Owner
  // are covered too. A shooter without a collider still gets this step.
  if (SceneObject* o = d.Owner.get()) ignore_hierarchy(own, *o->root());
}

bool DamageBaseTank::DoDamageCheck(const SceneObject* gob) const { return dealer_damage_check(*this, gob); }
void DamageBaseTank::IgnoreSelf(SceneObject* owner) { dealer_ignore_self(*this, *this, owner); }
bool DamageBaseTankF::DoDamageCheck(const SceneObject* gob) const { return dealer_damage_check(*this, gob); }
void DamageBaseTankF::IgnoreSelf(SceneObject* owner) { dealer_ignore_self(*this, *this, owner); }

void DamageBaseTank::deliver_damage(SceneObject& target) const {
  DamagePack pack;
  pack.Damage = Damage;
  pack.Owner = Owner.get();
  send_damage(target, pack);
}

}  // namespace tf
