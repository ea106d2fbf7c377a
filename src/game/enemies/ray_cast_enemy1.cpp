#include "game/enemies/ray_cast_enemy1.h"

#include "engine/core/log.h"
#include "engine/scene/world.h"
#include "game/enemies/enemy_posts.h"
#include "game/enemies/sight.h"
#include "game/menus/tank_selection.h"

namespace tf {

TF_COMPONENT_TYPE(RayCastEnemy1) {
  t.static_field("missileShootOnce", &RayCastEnemy1::missileShootOnce);
  t.field("Lev1Enemy", &RayCastEnemy1::Lev1Enemy);
  t.field("target", &RayCastEnemy1::target);
  t.static_field("instance", &RayCastEnemy1::instance);
}

void RayCastEnemy1::on_first_frame() {
  started_ = true;
  const char* missing = nullptr;
  if (!has_selected_target(target)) missing = "no target entry for the selected tank";
  else if (!Lev1Enemy.has(0) || !Lev1Enemy[0]) missing = "no enemy object (Lev1Enemy entry 0)";
  else if (!Lev1Enemy[0]->get_component_in_children<Enemey1>()) missing = "no active Enemey1 post under Lev1Enemy entry 0";
  if (missing) {
    idle_ = true;
    log_error(describe(), ": ", missing, " (tank ", TankSelection::countingR, "); the sight ray stays idle");
  }
}

void RayCastEnemy1::on_physics_step() {
  if (!started_ || idle_) return;
  SceneObject* aim = selected_target(target);
  if (!aim) return;
  Sighting seen = look_at_and_cast(*this, *aim);
  if (seen == Sighting::Nothing) return;
  const bool sighting = seen == Sighting::Player;
  Enemey1::missileShootOnce = sighting;
  SceneObject* host = Lev1Enemy.has(0) ? Lev1Enemy[0].get() : nullptr;
  if (Enemey1* post = host ? host->get_component_in_children<Enemey1>() : nullptr) post->set_enabled(sighting);
  if (!sighting) log_info("checkCourutine");
}

}  // namespace tf
