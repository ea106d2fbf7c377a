/*
 * Turns each part by a fixed step per frame: the three wheel types scale it by the frame time, the
 * two tower types do not. At turnSpeed 150, a 0.02 s frame turns a wheel 3 degrees.
 */
#include "game/player/spinners.h"

#include "engine/scene/world.h"
#include "game/menus/tank_selection.h"

namespace tf {

TF_COMPONENT_TYPE(rotate) { t.field("turnSpeed", &rotate::turnSpeed); }
TF_COMPONENT_TYPE(rotate1) { t.field("turnSpeed", &rotate1::turnSpeed); }
TF_COMPONENT_TYPE(rotateEnemy) { t.field("turnSpeed", &rotateEnemy::turnSpeed); }
TF_COMPONENT_TYPE(TowerRotation) { t.field("turnSpeed", &TowerRotation::turnSpeed); }
TF_COMPONENT_TYPE(TowerRotation1) { t.field("turnSpeed", &TowerRotation1::turnSpeed); }

// The index is the carousel position, which starts at 0, so 6 means the tank numbered 7. The axes
// are static, which keeps the returned pointers valid after the call.
const Vec3* rotate::axis_for_tank(int tank) {
  static const Vec3 x = kRight, y = kUp, z = kForward;
  if (tank == 6) return &y;
  if (tank == 7) return &z;
  if (tank >= 0 && tank <= 9) return &x;
  return nullptr;
}

void rotate::on_frame() {
  if (const Vec3* axis = axis_for_tank(TankSelection::countingR))
    transform().rotate(*axis, turnSpeed * time().delta_time, Space::Self);
}

void rotate1::on_frame() { transform().rotate(kRight, turnSpeed * time().delta_time, Space::Self); }

void rotateEnemy::on_frame() { transform().rotate(kForward, turnSpeed * time().delta_time, Space::Self); }

void TowerRotation::on_frame() { transform().rotate(kForward, 1.f, Space::World); }

void TowerRotation1::on_frame() { transform().rotate(kRight, 1.f, Space::World); }

}  // namespace tf
