/*
 * Wraps the damage as a record argument and broadcasts it by name.
 */
#include "game/core/damage_pack.h"

#include "engine/scene/scene_object.h"

namespace tf {

int send_damage(SceneObject& target, const DamagePack& pack) {
  return target.broadcast(kApplyDamage, make_record_arg(pack));
}

}  // namespace tf
