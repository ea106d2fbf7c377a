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

namespace {
// The game thread's, made with the program (not at the first explosion mid-battle) and with room
// for a crowd of colliders, so no query grows them.
template <typename T>
ScratchLists<T> reserved_lists() {
  ScratchLists<T> lists;
  lists.reserve(4, 256);
  return lists;
}
ScratchLists<Collider*> g_overlap_lists = reserved_lists<Collider*>();
ScratchLists<RaycastHit> g_hit_lists = reserved_lists<RaycastHit>();
}  // namespace

ScratchLists<Collider*>::Lease borrow_overlap_list() { return g_overlap_lists.borrow(); }

ScratchLists<RaycastHit>::Lease borrow_hit_list() { return g_hit_lists.borrow(); }

}  // namespace tf
