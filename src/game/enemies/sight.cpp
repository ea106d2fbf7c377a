#include "game/enemies/sight.h"

#include "engine/physics/raycast.h"
#include "engine/scene/world.h"
#include "game/core/identifiers.h"
#include "game/menus/tank_selection.h"

namespace tf {

SceneObject* selected_target(const Array<Ref<SceneObject>>& target) {
  const int tank = TankSelection::countingR;
  return target.has(tank) ? target[tank].get() : nullptr;
}

bool has_selected_target(const Array<Ref<SceneObject>>& target) { return selected_target(target) != nullptr; }

Sighting look_at_and_cast(Component& looker, const SceneObject& aim) {
  Transform& self = looker.transform();
  self.look_at(aim.transform().position(), kUp);
  // The ray points at the tank's centre, so its first hit, the tank or what stands in front of
  // it, is nearly always nearer than that centre.
  const Vec3 from = self.position();
  const float to_aim = glm::length(aim.transform().position() - from);
  RaycastHit hit;
  if (!raycast_expecting(looker.world(), Ray{from, self.forward()}, to_aim, hit) || !hit.object)
    return Sighting::Nothing;
  return hit.object->tag() == tags::Player ? Sighting::Player : Sighting::Other;
}

}  // namespace tf
