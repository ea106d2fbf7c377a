#include "game/enemies/missile_shooter_fields.h"

#include "engine/scene/world.h"
#include "game/enemies/sight.h"

namespace tf {

const char* MissileShooterFields::missing_part() const {
  if (const char* missing = missing_target(target)) return missing;
  if (!rocketposition) return "no launch point (rocketposition)";
  if (!MissileFire) return "no missile template (MissileFire)";
  return nullptr;
}

SceneObject* MissileShooterFields::launch_missile(World& world) const {
  SceneObject* launch = rocketposition.get();
  SceneObject* missile = MissileFire.get();
  if (!launch || !missile) return nullptr;
  return world.clone(*missile, launch->transform().position(), launch->transform().rotation());
}

}  // namespace tf
