#include "game/enemies/missile_shooter_fields.h"

#include "engine/scene/world.h"
#include "game/enemies/sight.h"
#include "game/weapons/weapon_base_tank.h"

namespace tf {

const char* MissileShooterFields::missing_part() const {
  if (const char* missing = missing_target(target)) return missing;
  if (!rocketposition) return "no launch point (rocketposition)";
  if (!MissileFire) return "no missile template (MissileFire)";
  return nullptr;
}

SceneObject* MissileShooterFields::launch_missile(World& world, SceneObject& shooter) const {
  SceneObject* launch = rocketposition.get();
  SceneObject* missile = MissileFire.get();
  if (!launch || !missile) return nullptr;
  SceneObject* shot = world.clone(*missile, launch->transform().position(), launch->transform().rotation());
  // The mover's owner is read by nothing that moves or hits: it only names the shooter.
  if (auto* mover = shot->get_component<WeaponBaseTank>()) mover->Owner = &shooter;
  return shot;
}

}  // namespace tf
