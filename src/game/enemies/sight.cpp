#include "game/enemies/sight.h"

#include "engine/core/log.h"
#include "engine/physics/raycast.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/world.h"
#include "game/core/identifiers.h"
#include "game/menus/tank_selection.h"

namespace tf {

SceneObject* selected_target(const Array<Ref<SceneObject>>& target) {
  const int tank = TankSelection::countingR;
  return target.has(tank) ? target[tank].get() : nullptr;
}

bool has_selected_target(const Array<Ref<SceneObject>>& target) { return selected_target(target) != nullptr; }

const char* missing_target(const Array<Ref<SceneObject>>& target) {
  return has_selected_target(target) ? nullptr : "no target entry for the selected tank";
}

bool ready_at_start(const Component& who, const char* missing, const char* kind) {
  if (!missing) return true;
  log_error(who.describe(), ": ", missing, " (tank ", TankSelection::countingR, "); the ", kind, " stays idle");
  return false;
}

Sighting look_at_and_cast(Component& looker, const SceneObject& aim) {
  Transform& self = looker.transform();
  // Each world read walks the parents, so each is read once: the looker's position does not
  // depend on its own turn, and its parent's rotation serves both the turn and the ray.
  const Vec3 from = self.position();
  const Vec3 to = aim.transform().position() - from;
  const float to_aim = glm::length(to);
  const SceneObject* parent = looker.object().parent();
  const Quat parent_rotation = parent ? parent->transform().rotation() : quat_identity();
  // As look_at turns it (set_rotation through the parent).
  if (!(to_aim < 1e-7f)) {
    const Quat turn = look_rotation(to, kUp);
    self.set_local_rotation(parent ? glm::inverse(parent_rotation) * turn : turn);
  }
  // As forward() reads it.
  const Quat rotation = parent ? glm::normalize(parent_rotation * self.local_rotation()) : self.local_rotation();
  // The ray points at the tank's centre, so its first hit, the tank or what stands in front of
  // it, is nearly always nearer than that centre.
  RaycastHit hit;
  if (!raycast_expecting(looker.world(), Ray{from, rotation * kForward}, to_aim, hit) || !hit.object)
    return Sighting::Nothing;
  return hit.object->tag() == tags::Player ? Sighting::Player : Sighting::Other;
}

}  // namespace tf
