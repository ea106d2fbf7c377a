/*
 * Connects a sight ray to the post class that its parent object's name selects. Start-up uses the
 * name to decide what must be present, and each sighting looks the name up again before switching
 * the flag and the post.
 */
#include "game/enemies/ray_cast_enemy.h"

#include "engine/core/log.h"
#include "engine/scene/world.h"
#include "game/enemies/enemy_posts.h"

namespace tf {

TF_COMPONENT_TYPE(RayCastEnemy) {
  t.template inherit<SightRay>();
  t.static_field("missileShootOnce", &RayCastEnemy::missileShootOnce);
  t.field("Lev1Enemy", &RayCastEnemy::Lev1Enemy);
  t.static_field("instance", &RayCastEnemy::instance);
}

const char* RayCastEnemy::missing_part() const {
  SceneObject* parent = object().parent();
  if (!parent) return "no parent object to choose its post by";
  // A parent outside the name table is a ray that switches nothing, by design; one inside it
  // needs its post.
  const PostMember* m = post_member_for_parent(parent->name());
  // Returning nullptr counts as nothing missing, so this ray goes on looking without being
  // reported as idle.
  if (!m) return nullptr;
  if (!Lev1Enemy) return "no post object (Lev1Enemy)";
  if (!m->first_on(*Lev1Enemy)) return "its post object carries no post of the class its parent names";
  return nullptr;
}

void RayCastEnemy::switch_post(bool sighting) {
  SceneObject* parent = object().parent();
  const PostMember* member = parent ? post_member_for_parent(parent->name()) : nullptr;
  if (!member) return;
  *member->flag = sighting;
  // The class flag is already written by now, so it changes even when the post object has since
  // been destroyed.
  SceneObject* host = Lev1Enemy.get();
  if (EnemyPost* post = host ? member->first_on(*host) : nullptr) post->set_enabled(sighting);
}

}  // namespace tf
