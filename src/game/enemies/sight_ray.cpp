/*
 * Each physics step looks from the ray's own object toward the selected tank and passes what it
 * hit to the derived class's switch; a look that hits nothing leaves the post as it was.
 */
#include "game/enemies/sight_ray.h"

#include "engine/scene/world.h"
#include "game/enemies/sight.h"

namespace tf {

TF_COMPONENT_TYPE(SightRay) { t.field("target", &SightRay::target); }

void SightRay::on_first_frame() {
  started_ = true;
  const char* missing = missing_target(target);
  if (!missing) missing = missing_part();
  if (!ready_at_start(*this, missing, "sight ray")) idle_ = true;
}

void SightRay::on_physics_step() {
  if (!started_ || idle_) return;
  SceneObject* aim = selected_target(target);
  if (!aim) return;
  Sighting seen = look_at_and_cast(*this, *aim);
  if (seen == Sighting::Nothing) return;
  switch_post(seen == Sighting::Player);
}

}  // namespace tf
