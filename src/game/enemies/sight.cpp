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
  // Each position read walks the parents, so each is read once: the looker's position does not
  // depend on its own turn.
  const Vec3 from = self.position();
  const Vec3 to = aim.transform().position() - from;
  const float to_aim = glm::length(to);
  if (!(to_aim < 1e-7f)) self.set_rotation(look_rotation(to, kUp));  // as look_at turns it
  // The ray points at the tank's centre, so its first hit, the tank or what stands in front of
  // it, is nearly always nearer than that centre.
  RaycastHit hit;
  if (!raycast_expecting(looker.world(), Ray{from, self.forward()}, to_aim, hit) || !hit.object)
    return Sighting::Nothing;
  return hit.object->tag() == tags::Player ? Sighting::Player : Sighting::Other;
}

}  // namespace tf
