/*
 * Turns a shake request into a camera offset that swings around zero while it fades. Shake only
 * stores the amplitude; on_frame shrinks it and then derives the offset, so a request shows at the
 * next frame step.
 */
#include "game/weapons/camera_shaker_tank.h"

#include <cmath>

#include "engine/scene/world.h"
#include "game/weapons/camera_effects.h"

namespace tf {

TF_COMPONENT_TYPE(CameraShakerTank) {
  t.field("ShakeMult", &CameraShakerTank::ShakeMult);
  t.field("MaxDistance", &CameraShakerTank::MaxDistance);
  t.field("PositionShaker", &CameraShakerTank::PositionShaker);
  t.field("ShakeMagnitude", &CameraShakerTank::ShakeMagnitude);
  t.field("forcePower", &CameraShakerTank::forcePower);
}

void CameraShakerTank::Shake(const Vec3& power, const Vec3& position) {
  PositionShaker = position;
  forcePower = -power;
}

void CameraShakerTank::on_first_frame() { CameraEffects::Shaker = this; }

void CameraShakerTank::on_frame() {
  // With a frame time of 0.02 the factor is 0.1, so an amplitude of 5 drops to 4.5.
  forcePower = vec_lerp(forcePower, Vec3(0), time().delta_time * 5);
  const float k = static_cast<float>(std::cos(time().time * 80.0));
  ShakeMagnitude = forcePower * k;
}

}  // namespace tf
