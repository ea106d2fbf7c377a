/*
 * Keeps one shake amplitude that requests overwrite and frames shrink, and derives the camera
 * offset from it; requests through CameraEffects arrive only once the first frame has registered
 * this component.
 */
#include "game/weapons/camera_shaker_tank.h"

#include <cmath>

#include "engine/scene/world.h"
#include "game/settings/settings.h"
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

float CameraShakerTank::shake_scale() {
  // Read again only when a setting changed, not each frame.
  if (seen_settings_ != settings::version() || !read_setting_) {
    seen_settings_ = settings::version();
    // Forces the first read even if the version still equals the initial 0 of seen_settings_.
    read_setting_ = true;
    reduced_ = settings::get(world(), settings::Setting::ReducedShake) != 0;
  }
  return reduced_ ? kReducedScale : 1.f;
}

void CameraShakerTank::on_frame() {
  // A 0.02 s frame gives a factor of 0.1, so an amplitude of 5 becomes 4.5.
  forcePower = vec_lerp(forcePower, Vec3(0), time().delta_time * 5);
  // About 12.7 swings a second; the phase follows the game clock, so a shake can start anywhere in
  // the swing.
  const float k = static_cast<float>(std::cos(time().time * 80.0));
  ShakeMagnitude = forcePower * (k * shake_scale());
}

}  // namespace tf
