#include "game/weapons/weapon_system_manager_tank.h"

#include "engine/scene/world.h"
#include "game/weapons/finder_pool_tank.h"
#include "game/weapons/object_pool_manager_tank.h"
#include "game/weapons/weapon_system.h"

namespace tf {

TF_COMPONENT_TYPE(WeaponSystemManagerTank) {}

void WeaponSystemManagerTank::on_create() {
  // With several managers or finders in a scene, the first active one in scene order wins.
  WeaponSystem::Pool = world().find_component<ObjectPoolManagerTank>();
  WeaponSystem::Finder = world().find_component<FinderPoolTank>();
}

void WeaponSystemManagerTank::on_destroy() {
  // The registry keeps its references: once the objects are gone they test empty by themselves.
  if (ObjectPoolManagerTank* pool = WeaponSystem::Pool.get()) pool->ClearPool();
  if (FinderPoolTank* finder = WeaponSystem::Finder.get()) finder->ClearTarget();
}

}  // namespace tf
