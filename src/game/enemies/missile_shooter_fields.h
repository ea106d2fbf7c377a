#pragma once
// MissileShooterFields: what a missile post and a soldier share: the tank aimed at, the launch
// point and the missile template, what start-up needs of them, and the clone at the launch point.
#include "engine/scene/component.h"

namespace tf {

class World;

// Fields and operations both EnemyPost and Soldiers carry.
struct MissileShooterFields {
  // One transform per selectable tank; entry countingR is the tank the player drives.
  Array<Ref<SceneObject>> target;
  // Launch point: missiles leave at its position with its rotation.
  Ref<SceneObject> rocketposition;
  // The missile template that is cloned.
  Ref<SceneObject> MissileFire;

  // The first part start-up finds missing for aiming and firing (target entry, launch point,
  // missile template), or nullptr when all are there.
  const char* missing_part() const;
  // Clones the missile at the launch point, marked as fired by `shooter` (so a hit can name
  // what fired it); nullptr when either has gone since start-up.
  SceneObject* launch_missile(World& world, SceneObject& shooter) const;
};

// Declares the shared fields on a shooter's type, by their names.
template <typename C>
void describe_shooter(TypeBuilder<C>& t) {
  t.field("target", &MissileShooterFields::target);
  t.field("rocketposition", &MissileShooterFields::rocketposition);
  t.field("MissileFire", &MissileShooterFields::MissileFire);
}

}  // namespace tf
