/*
 * Sizes a tank's turret from its garage index.
 */
#include "game/core/tank_models.h"

#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"

namespace tf {

void shape_tank_model(SceneObject& tank, int index) {
  // Three sizes repeat: index 4 gives 0.9 + 0.08 * 1 = 0.98.
  float turret = 0.9f + 0.08f * (index % 3);
  if (SceneObject* t = tank.find_child("Turret")) t->transform().set_local_scale(Vec3(turret));
}

}  // namespace tf
