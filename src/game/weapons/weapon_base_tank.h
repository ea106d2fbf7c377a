#pragma once
// WeaponBaseTank: what a weapon launcher and the projectile movers share: who is credited with
// the damage, what a projectile homes on, and the tag filters handed down from launcher to
// projectile.
#include <string>
#include <string_view>

#include "engine/scene/component.h"

namespace tf {

class ObjectPoolTank;

class WeaponBaseTank : public Component {
  TF_COMPONENT(WeaponBaseTank)
 public:
  // The scene object credited with the damage this weapon causes.
  Ref<SceneObject> Owner;
  // Homing target of a projectile (set by the launcher that fires it).
  Ref<SceneObject> Target;
  // The object's poolable component (looked up by projectiles).
  Ref<ObjectPoolTank> objectPool;
  // Tags of objects this weapon locks on to.
  Array<std::string> TargetTag{"Enemy"};
  // Tags this weapon never damages.
  Array<std::string> IgnoreTag;
  // Launcher: projectiles are pushed by a force. Bullet: it flies ballistically.
  bool RigidbodyProjectile = false;
  // Spin (Euler degrees per second) given to TorqueObject at each shot.
  Vec3 TorqueSpeedAxis{0};
  // Part that spins when firing (a rotating barrel).
  Ref<SceneObject> TorqueObject;

  // False when the tag of `gob` equals any entry of IgnoreTag.
  bool DoDamageCheck(const SceneObject* gob) const;
};

// True when `tag` equals one of `tags`.
bool tag_listed(const Array<std::string>& tags, std::string_view tag);

}  // namespace tf
