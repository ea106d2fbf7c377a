/*
 * Runs the steps common to the sight rays: a start-up check that may leave the ray idle, then one
 * look per physics step, whose verdict goes to the derived class through switch_post.
 */
#include "game/enemies/sight_ray.h"

#include "engine/scene/world.h"
#include "engine/core/log.h"
#include "game/enemies/sight.h"
#include "game/menus/tank_selection.h"

namespace tf {

TF_COMPONENT_TYPE(SightRay) { t.field("target", &SightRay::target); }

void SightRay::on_first_frame() {
  started_ = true;
  const char* missing = has_selected_target(target) ? missing_part() : "no target entry for the selected tank";
  if (missing) {
    idle_ = true;
    log_error(describe(), ": ", missing, " (tank ", TankSelection::countingR, "); the sight ray stays idle");
  }
}

void SightRay::on_physics_step() {
  if (!started_ || idle_) return;
  SceneObject* aim = selected_target(target);
  if (!aim) return;
  Sighting seen = look_at_and_cast(*this, *aim);
  // A look that hits nothing leaves the post in its last state.
  if (seen == Sighting::Nothing) return;
  switch_post(seen == Sighting::Player);
}

}  // namespace tf
