#pragma once
// A battle-like scene with the weapon-system object (manager, pool, finder) and poolable
// templates built in code.
#include "common/engine_world.h"
#include "engine/scene/world.h"
#include "game/weapons/finder_pool_tank.h"
#include "game/weapons/object_pool_manager_tank.h"
#include "game/weapons/object_pool_tank.h"
#include "game/weapons/weapon_system.h"
#include "game/weapons/weapon_system_manager_tank.h"

namespace tf::testing {

class WeaponScene : public EngineWorld {
 protected:
  explicit WeaponScene(unsigned wanted = 0) : EngineWorld(wanted) {}

  // The weapon-system object; `frames` runs so the pool's first frame has happened.
  SceneObject* add_weapon_system(int frames = 1) {
    SceneObject* obj = world->create_object("WeaponSystem");
    world->begin_batch();
    pool = obj->add_component<ObjectPoolManagerTank>();
    finder = obj->add_component<FinderPoolTank>();
    obj->add_component<WeaponSystemManagerTank>();
    world->end_batch();
    step(frames);
    return obj;
  }

  // A poolable template with the given LifeTime.
  SceneObject* poolable_template(const std::string& name, float life_time = 0) {
    SceneObject* t = world->create_template(name);
    t->transform().set_local_scale({2, 2, 2});
    t->transform().set_rotation(quat_from_euler({0, 90, 0}));
    t->add_component<ObjectPoolTank>()->LifeTime = life_time;
    return t;
  }

  static ObjectPoolTank* poolable(SceneObject* obj) { return obj ? obj->get_component<ObjectPoolTank>() : nullptr; }

  ObjectPoolManagerTank* pool = nullptr;
  FinderPoolTank* finder = nullptr;
};

}  // namespace tf::testing
