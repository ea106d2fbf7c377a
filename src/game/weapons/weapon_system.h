#pragma once
// WeaponSystem: the static registry through which every weapon reaches the battle scene's object
// pool and target finder. Filled by WeaponSystemManagerTank when it is created; the references
// keep their value after the scene is unloaded and then test empty.
#include "engine/core/class_statics.h"
#include "engine/scene/ref.h"

namespace tf {

class ObjectPoolManagerTank;
class FinderPoolTank;

class WeaponSystem {
 public:
  WeaponSystem() = delete;
  // The battle scene's pool manager; empty until a WeaponSystemManagerTank was created.
  static inline Ref<ObjectPoolManagerTank> Pool;
  // The battle scene's target finder; same.
  static inline Ref<FinderPoolTank> Finder;
};

TF_CLASS_STATIC(Scene, WeaponSystem::Pool, {});
TF_CLASS_STATIC(Scene, WeaponSystem::Finder, {});

}  // namespace tf
