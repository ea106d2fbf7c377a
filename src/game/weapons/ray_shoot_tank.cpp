/*
 * Fires one ray per activation and stores its end in AimPoint, which the explosion and the trail
 * line then both read. The first shot comes from on_first_frame; later activations only set a flag
 * that the next frame step consumes. The object outlives its shot by LifeTime so the line can be
 * seen, then is released or destroyed.
 */
#include "game/weapons/ray_shoot_tank.h"

#include "engine/physics/collider.h"
#include "engine/physics/raycast.h"
#include "engine/render/line_renderer.h"
#include "engine/scene/world.h"
#include "game/weapons/object_pool_tank.h"
#include "game/weapons/weapon_spawn.h"
#include "game/weapons/weapon_system.h"

namespace tf {

TF_COMPONENT_TYPE(RayShootTank) {
  t.inherit<DamageBaseTank>();
  t.field("Range", &RayShootTank::Range);
  t.field("AimPoint", &RayShootTank::AimPoint);
  t.field("Explosion", &RayShootTank::Explosion);
  t.field("LifeTime", &RayShootTank::LifeTime);
  t.field("Trail", &RayShootTank::Trail);
  t.field("actived", &RayShootTank::actived);
}

namespace {
void ignore_all_in(Collider* own, SceneObject& obj) {
  // Inactive objects are skipped along with everything below them.
  if (!obj.active_in_hierarchy()) return;
  // Walks the components in place: a list per object would cost an allocation per shot.
  for (const auto& c : obj.components())
    if (auto* collider = dynamic_cast<Collider*>(c.get()))
      ignore_collision(own, collider, true);
  for (SceneObject* child : obj.children()) ignore_all_in(own, *child);
}
}  // namespace

void RayShootTank::on_create() { objPool = get_component<ObjectPoolTank>(); }

void RayShootTank::on_first_frame() {
  shoot();
  // Set after the first shot, so the activation before it doesn't queue a second one.
  actived = true;
}

void RayShootTank::on_activate() {
  if (activated_once_) Owner = nullptr;  // the launcher sets the new shooter after the spawn
  activated_once_ = true;
  if (ObjectPoolTank* own = objPool.get()) own->start_routine(own->setDestrying(LifeTime));
  if (actived) shot_pending_ = true;
}

void RayShootTank::on_frame() {
  if (!shot_pending_) return;
  // Cleared before shooting, so an activation gets one attempt, even if shoot returns early
  // because weapons are held.
  shot_pending_ = false;
  shoot();
}

void RayShootTank::shoot() {
  if (weapons_held(world())) return;
  ++shots_;
  if (Collider* own = get_component<Collider>()) {
    if (SceneObject* owner = Owner.get()) {
      // Covers the shooter's own collider directly; the walk from its root then adds those of the
      // other active objects in its hierarchy.
      if (Collider* theirs = owner->get_component<Collider>()) ignore_collision(own, theirs, true);
      ignore_all_in(own, *owner->root());
    }
  }
  Ray ray;
  ray.origin = transform().position();
  ray.direction = safe_normalize(transform().forward());
  const float range = static_cast<float>(Range);
  RaycastHit hit;
  // Range 0 or less skips the cast and counts as a miss.
  if (range > 0 && raycast(world(), ray, hit, range, kWeaponRayLayers) && hit.object) {
    // Must be set before spawn_explosion, which places the blast there.
    AimPoint = hit.point;
    spawn_explosion();
    deliver_damage(*hit.object);
  } else {
    // With Range 10000 the end lies 10000 units ahead; with 0 it is the ray's own position.
    AimPoint = ray.origin + ray.direction * range;
    spawn_explosion();
  }
  if (LineRenderer* line = Trail.get()) {
    line->points.resize(2);
    line->points[0] = transform().position();
    line->points[1] = AimPoint;
  }
  // With a pool, the release started in on_activate ends the object instead.
  if (!pool_present()) world().destroy(&object(), LifeTime);
}

void RayShootTank::spawn_explosion() {
  SceneObject* tmpl = Explosion.get();
  if (!tmpl) return;
  SceneObject* boom = spawn_weapon_object(world(), *tmpl, AimPoint, transform().rotation(), -1);
  if (!boom) return;
  boom->transform().set_forward(transform().forward());
  // The blast looks for the same tags as the ray that caused it.
  if (auto* dealer = boom->get_component<DamageBaseTank>()) dealer->TargetTag = TargetTag;
}

}  // namespace tf
