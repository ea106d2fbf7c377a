/*
 * Flies a homing missile in two halves that meet in the transform: the frame step turns it toward
 * Target, and the physics step drives the body along whatever forward results. The frame step also
 * sets off the fuse before the lifetime runs out and, for a seeker, looks for a new Target. A
 * pooled copy is released by its pool component's routine, restarted at each activation; without a
 * pool the world destroys it.
 */
#include "game/weapons/mover_missile_tank.h"

#include "engine/physics/rigid_body.h"
#include "engine/scene/world.h"
#include "game/weapons/damage_tank.h"
#include "game/weapons/finder_pool_tank.h"
#include "game/weapons/object_pool_tank.h"
#include "game/weapons/weapon_spawn.h"
#include "game/weapons/weapon_system.h"

namespace tf {

TF_COMPONENT_TYPE(MoverMissileTank) {
  t.inherit<WeaponBaseTank>();
  t.field("Damping", &MoverMissileTank::Damping);
  t.field("Speed", &MissileMoverFields::Speed);
  t.field("SpeedMax", &MoverMissileTank::SpeedMax);
  t.field("SpeedMult", &MoverMissileTank::SpeedMult);
  t.field("Noise", &MoverMissileTank::Noise);
  t.field("TargetLockDirection", &MoverMissileTank::TargetLockDirection);
  t.field("DistanceLock", &MoverMissileTank::DistanceLock);
  t.field("DurationLock", &MoverMissileTank::DurationLock);
  t.field("Seeker", &MoverMissileTank::Seeker);
  t.field("LifeTime", &MissileMoverFields::LifeTime);
  t.field("locked", &MoverMissileTank::locked);
  t.field("timetorock", &MoverMissileTank::timetorock);
  t.field("timeCount", &MoverMissileTank::timeCount);
  t.field("speedTemp", &MoverMissileTank::speedTemp);
}

void MoverMissileTank::on_create() {
  // on_physics_step raises Speed in flight, so the starting value is kept here for on_activate to
  // put back.
  speedTemp = Speed;
  objectPool = get_component<ObjectPoolTank>();
  rigidBody = get_component<RigidBody>();
  if (ObjectPoolTank* own = objectPool.get(); own && pool_present()) own->LifeTime = LifeTime;
}

void MoverMissileTank::on_first_frame() {
  ObjectPoolTank* own = objectPool.get();
  if (own && pool_present()) {
    own->LifeTime = LifeTime;
    own->start_routine(own->setDestrying(LifeTime));
  } else {
    world().destroy(&object(), LifeTime);
  }
  timeCount = time().time;
}

void MoverMissileTank::on_activate() {
  if (activated_once_) Owner = nullptr;  // a reused missile never carries its last shooter
  activated_once_ = true;
  Target = nullptr;
  Speed = speedTemp;
  timeCount = time().time;
  if (ObjectPoolTank* own = objectPool.get()) {
    own->LifeTime = LifeTime;
    own->start_routine(own->setDestrying(LifeTime));
  }
}

void MoverMissileTank::on_physics_step() {
  RigidBody& body = *rigidBody;  // required: missile templates carry a rigid body
  const float dt = time().fixed_delta_time;
  Vec3 v = forward_velocity(transform(), dt);
  Random& rng = world().random();
  // Separate statements fix the draw order as x, y, z; as constructor arguments their evaluation
  // order would be unspecified.
  float nx = rng.range(-Noise.x, Noise.x);
  float ny = rng.range(-Noise.y, Noise.y);
  float nz = rng.range(-Noise.z, Noise.z);
  v += Vec3(nx, ny, nz);
  body.set_velocity(v);
  // Tested before adding, so Speed can end slightly above SpeedMax: 79.99 + 1 * 0.02 gives 80.01,
  // and then it stops growing.
  if (Speed < SpeedMax) Speed += SpeedMult * dt;
}

void MoverMissileTank::on_frame() {
  ObjectPoolTank* own = objectPool.get();
  if (pool_present() && own && !own->Active) return;
  const double now = time().time;
  if (!weapons_held(world()) && now >= timeCount + LifeTime - 0.5) {
    if (DamageTank* fuse = get_component<DamageTank>()) {
      // Restarting the count before detonating keeps a missile that survives from firing again
      // next frame: with LifeTime 5 the next time is 4.5 s away.
      timeCount = now;
      fuse->Active(transform().position());
      // The detonation may have released or destroyed this object, which must then neither steer
      // nor search.
      if (!object().active_in_hierarchy() || object().is_destroy_marked()) return;
    }
  }
  if (SceneObject* t = Target.get()) {
    Transform& tr = transform();
    Vec3 to = t->transform().position() - tr.position();
    if (glm::length(to) > 1e-6f)
      tr.set_rotation(quat_slerp(tr.rotation(), look_rotation(to), time().delta_time * Damping));
    // Measured after this frame's turn. A bound of 0.5 means 60 degrees off forward; search()
    // accepts a target exactly on the bound, and this test keeps it.
    if (glm::dot(safe_normalize(to), tr.forward()) < TargetLockDirection) Target = nullptr;
  }
  if (Seeker) search();
}

void MoverMissileTank::search() {
  if (timetorock > DurationLock) {
    FinderPoolTank* finder = WeaponSystem::Finder.get();
    if (!locked && !Target && finder) {
      const Vec3 here = transform().position();
      const Vec3 fwd = transform().forward();
      double closest = 2147483648.0;
      for (const std::string& tag : TargetTag) {
        TargetCollector* list = finder->FindTargetTag(tag);
        if (!list) continue;
        for (const Ref<SceneObject>& entry : list->Targets) {
          SceneObject* o = entry.get();
          if (!o) continue;
          Vec3 p = o->transform().position();
          float d = glm::distance(here, p);
          if (glm::dot(safe_normalize(p - here), fwd) >= TargetLockDirection && d < static_cast<float>(DistanceLock)) {
            locked = true;
            // Candidates are compared across all tags, and the strict test lets the earlier of two
            // equally distant ones win.
            if (d < closest) {
              Target = o;
              closest = d;
            }
          }
        }
      }
    }
    timetorock = 0;
  } else if (timetorock < INT32_MAX) {
    timetorock += 1;
  }
  // Runs on every call, so losing the target frees the lock for the next due search. A target lost
  // on the due frame itself waits another full round, as locked was still set above.
  if (!Target) locked = false;
}

}  // namespace tf
