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
  RaycastHit hit;
  if (!raycast(looker.world(), Ray{self.position(), self.forward()}, hit) || !hit.object) return Sighting::Nothing;
  return hit.object->tag() == tags::Player ? Sighting::Player : Sighting::Other;
}

}  // namespace tf
