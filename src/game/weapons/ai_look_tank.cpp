/*
 * Works in two states told apart by the target reference. While it is empty, each frame searches
 * the finder's tag lists; while it is set, each frame turns, fires and checks the timer. A
 * successful search sets the target and its start time together, and turning begins on the next
 * frame. Without a controller on the same object at the first frame, the object turns but never
 * fires.
 */
#include "game/weapons/ai_look_tank.h"

#include "engine/scene/world.h"
#include "game/weapons/finder_pool_tank.h"
#include "game/weapons/weapon_controller_tank.h"
#include "game/weapons/weapon_system.h"

namespace tf {

TF_COMPONENT_TYPE(AILookTank) {
  t.field("TargetTag", &AILookTank::TargetTag);
  t.field("Distance", &AILookTank::Distance);
  t.field("indexWeapon", &AILookTank::indexWeapon);
  t.field("target", &AILookTank::target);
  t.field("weapon", &AILookTank::weapon);
  t.field("timeAIattack", &AILookTank::timeAIattack);
}

SceneObject* AILookTank::current_target() const { return target.get(); }

void AILookTank::on_first_frame() { weapon = get_component<WeaponControllerTank>(); }

void AILookTank::on_frame() {
  SceneObject* t = target.get();
  if (!t) {
    search();
    return;
  }
  Transform& tr = transform();
  const Vec3 to = t->transform().position() - tr.position();
  // A target at this very position gives no direction to look along, so the rotation is then left
  // as it is.
  if (glm::length(to) > 1e-6f)
    tr.set_rotation(quat_lerp(tr.rotation(), look_rotation(to), time().delta_time * 3));
  WeaponControllerTank* controller = weapon.get();
  // Both vectors are unit length, so 0.9 means within about 26 degrees of straight ahead.
  if (glm::dot(safe_normalize(to), tr.forward()) > 0.9f && controller) controller->LaunchWeapon(indexWeapon);
  if (time().time > timeAIattack + 3) target = nullptr;
}

void AILookTank::search() {
  FinderPoolTank* finder = WeaponSystem::Finder.get();
  if (!finder) return;
  const Vec3 here = transform().position();
  for (const std::string& tag : TargetTag) {
    TargetCollector* list = finder->FindTargetTag(tag);
    // The finder answers null to the first request for a tag, so that tag is searched on a later
    // frame.
    if (!list || list->Targets.empty()) continue;
    float radius = Distance;
    for (const Ref<SceneObject>& entry : list->Targets) {
      SceneObject* o = entry.get();
      if (!o) continue;
      float d = glm::distance(here, o->transform().position());
      if (d < radius) {
        target = o;
        // The upper bound is exclusive: with 3 launchers the index is 0, 1 or 2.
        if (WeaponControllerTank* controller = weapon.get())
          indexWeapon = world().random().range(0, static_cast<int>(controller->WeaponLists.size()));
        timeAIattack = time().time;
        radius = d;
      }
    }
  }
}

}  // namespace tf
