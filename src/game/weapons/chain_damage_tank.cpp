/*
 * Makes one run per activation, walking the finder's lists tag by tag and spawning links that take
 * over this dealer's TargetTag. Activations before the first frame are passed over, because
 * on_first_frame makes the first run itself and then sets actived. A run without a finder, or
 * while weapons are held, leaves the sent count at 0.
 */
#include "game/weapons/chain_damage_tank.h"

#include "engine/scene/world.h"
#include "game/weapons/finder_pool_tank.h"
#include "game/weapons/weapon_spawn.h"
#include "game/weapons/weapon_system.h"

namespace tf {

TF_COMPONENT_TYPE(ChainDamageTank) {
  t.inherit<DamageBaseTank>();
  t.field("ChainObject", &ChainDamageTank::ChainObject);
  t.field("NumberChain", &ChainDamageTank::NumberChain);
  t.field("Distance", &ChainDamageTank::Distance);
  t.field("Direction", &ChainDamageTank::Direction);
  t.field("actived", &ChainDamageTank::actived);
}

void ChainDamageTank::on_first_frame() {
  run_chain();
  actived = true;
}

void ChainDamageTank::on_activate() {
  if (actived) run_chain();
}

void ChainDamageTank::run_chain() {
  sent_ = 0;
  FinderPoolTank* finder = WeaponSystem::Finder.get();
  if (!finder || weapons_held(world())) return;
  int count = 0;
  const Vec3 here = transform().position();
  const Vec3 fwd = transform().forward();
  for (const std::string& tag : TargetTag) {
    TargetCollector* list = finder->FindTargetTag(tag);
    if (!list || list->Targets.empty()) continue;
    // The radius starts afresh for each tag, while count runs on across the tags.
    float radius = static_cast<float>(Distance);
    for (const Ref<SceneObject>& entry : list->Targets) {
      SceneObject* o = entry.get();
      if (!o) continue;  // a target that vanished since the refresh is skipped
      const Vec3 to = o->transform().position() - here;
      const float d = glm::length(to);
      const float dot = glm::dot(safe_normalize(to), fwd);
      if (!(d < radius)) continue;
      // Narrowed before the cone test, so a near target behind the object still shuts out farther
      // ones listed after it.
      radius = d;
      SceneObject* tmpl = ChainObject.get();
      // Tested before the increment: with NumberChain 5, counts 0 to 5 pass and up to six links go
      // out. A Direction of 0.5 accepts targets up to 60 degrees off forward.
      if (dot < Direction || !tmpl || count > NumberChain) continue;
      SceneObject* link = spawn_weapon_object(world(), *tmpl, here, look_rotation(to), -1);
      if (link)
        if (auto* dealer = link->get_component<DamageBaseTank>()) dealer->TargetTag = TargetTag;
      count += 1;
      sent_ = count;
    }
  }
}

}  // namespace tf
