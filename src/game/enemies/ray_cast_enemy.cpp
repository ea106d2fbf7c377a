#include "game/enemies/ray_cast_enemy.h"

#include "engine/core/log.h"
#include "engine/scene/world.h"
#include "game/enemies/enemy_posts.h"
#include "game/enemies/sight.h"
#include "game/menus/tank_selection.h"

namespace tf {

TF_COMPONENT_TYPE(RayCastEnemy) {
  t.static_field("missileShootOnce", &RayCastEnemy::missileShootOnce);
  t.field("Lev1Enemy", &RayCastEnemy::Lev1Enemy);
  t.field("target", &RayCastEnemy::target);
  t.static_field("instance", &RayCastEnemy::instance);
}

void RayCastEnemy::on_first_frame() {
  started_ = true;
  const char* missing = nullptr;
  if (!has_selected_target(target)) {
    missing = "no target entry for the selected tank";
  } else if (SceneObject* parent = object().parent(); !parent) {
    missing = "no parent object to choose its post by";
  } else if (const PostMember* m = post_member_for_parent(parent->name())) {
    // A parent outside the name table is a ray that switches nothing, by design; one inside it
    // needs its post.
    if (!Lev1Enemy) missing = "no post object (Lev1Enemy)";
    else if (!m->first_on(*Lev1Enemy)) missing = "its post object carries no post of the class its parent names";
  }
  if (missing) {
    idle_ = true;
    log_error(describe(), ": ", missing, " (tank ", TankSelection::countingR, "); the sight ray stays idle");
  }
}

void RayCastEnemy::on_physics_step() {
  if (!started_ || idle_) return;
  SceneObject* aim = selected_target(target);
  if (!aim) return;
  Sighting seen = look_at_and_cast(*this, *aim);
  if (seen == Sighting::Nothing) return;
  const bool sighting = seen == Sighting::Player;
  SceneObject* parent = object().parent();
  const PostMember* member = parent ? post_member_for_parent(parent->name()) : nullptr;
  if (!member) return;
  *member->flag = sighting;
  SceneObject* host = Lev1Enemy.get();
  if (EnemyPost* post = host ? member->first_on(*host) : nullptr) post->set_enabled(sighting);
}

}  // namespace tf
