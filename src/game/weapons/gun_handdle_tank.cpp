/*
 * Looks the controller up once, at the first frame, and keeps the reference in a field registered
 * as "weapon".
 */
#include "game/weapons/gun_handdle_tank.h"

#include "engine/scene/world.h"
#include "game/weapons/weapon_controller_tank.h"

namespace tf {

TF_COMPONENT_TYPE(GunHanddleTank) { t.field("weapon", &GunHanddleTank::weapon); }

void GunHanddleTank::on_first_frame() { weapon = get_component_in_children<WeaponControllerTank>(); }

}  // namespace tf
