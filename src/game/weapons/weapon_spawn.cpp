#include "game/weapons/weapon_spawn.h"

#include "engine/scene/world.h"
#include "game/weapons/object_pool_manager_tank.h"
#include "game/weapons/object_pool_tank.h"
#include "game/weapons/weapon_system.h"

namespace tf {

SceneObject* spawn_weapon_object(World& world, SceneObject& tmpl, const Vec3& position, const Quat& rotation,
                                 float life) {
  if (ObjectPoolManagerTank* pool = WeaponSystem::Pool.get()) {
    SceneObject* got = life < 0 ? pool->Instantiate(&tmpl, position, rotation)
                                : pool->Instantiate(&tmpl, position, rotation, life);
    if (got && life >= 0 && !got->get_component<ObjectPoolTank>()) world.destroy(got, life);
    return got;
  }
  SceneObject* copy = world.clone(tmpl, position, rotation);
  if (copy && life >= 0) world.destroy(copy, life);
  return copy;
}

bool pool_present() { return WeaponSystem::Pool.get() != nullptr; }

bool weapons_held(const World& world) { return world.time().time_scale <= 0; }

ScratchLists<Collider*>::Lease borrow_overlap_list() {
  static ScratchLists<Collider*> lists = [] {  // the game thread's
    ScratchLists<Collider*> l;
    l.reserve(4, 256);  // an explosion among a crowd of colliders does not grow it mid-battle
    return l;
  }();
  return lists.borrow();
}

ScratchLists<RaycastHit>::Lease borrow_hit_list() {
  static ScratchLists<RaycastHit> lists = [] {
    ScratchLists<RaycastHit> l;
    l.reserve(4, 256);
    return l;
  }();
  return lists.borrow();
}

}  // namespace tf
