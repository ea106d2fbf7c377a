/*
 * Ties a sight ray to one fixed class, Enemey1, found by searching entry 0 and its children
 * instead of by a parent's name.
 */
#include "game/enemies/ray_cast_enemy1.h"

#include "engine/core/log.h"
#include "engine/scene/world.h"
#include "game/enemies/enemy_posts.h"

namespace tf {

TF_COMPONENT_TYPE(RayCastEnemy1) {
  t.template inherit<SightRay>();
  t.static_field("missileShootOnce", &RayCastEnemy1::missileShootOnce);
  t.field("Lev1Enemy", &RayCastEnemy1::Lev1Enemy);
  t.static_field("instance", &RayCastEnemy1::instance);
}

const char* RayCastEnemy1::missing_part() const {
  if (!Lev1Enemy.has(0) || !Lev1Enemy[0]) return "no enemy object (Lev1Enemy entry 0)";
  if (!Lev1Enemy[0]->get_component_in_children<Enemey1>()) return "no active Enemey1 post under Lev1Enemy entry 0";
  return nullptr;
}

// The flag is set first and needs no host, so it follows the sighting even after the enemy object
// is gone. The post is searched for again on each call.
void RayCastEnemy1::switch_post(bool sighting) {
  Enemey1::missileShootOnce = sighting;
  SceneObject* host = Lev1Enemy.has(0) ? Lev1Enemy[0].get() : nullptr;
  if (Enemey1* post = host ? host->get_component_in_children<Enemey1>() : nullptr) post->set_enabled(sighting);
  if (!sighting) log_info("checkCourutine");
}

}  // namespace tf
