#include "game/player/camera_follower_tank.h"

#include <algorithm>

#include "engine/scene/world.h"
#include "game/weapons/camera_effects.h"
#include "game/weapons/camera_shaker_tank.h"

namespace tf {

TF_COMPONENT_TYPE(CameraFollowerTank) {
  t.field("Target", &CameraFollowerTank::Target);
  t.field("Offset", &CameraFollowerTank::Offset);
}

void CameraFollowerTank::on_frame() {
  SceneObject* followed = Target.get();
  if (!followed) return;
  Transform& self = transform();
  const float k = std::clamp(time().delta_time * 10.f, 0.f, 1.f);
  Vec3 p = self.position();
  p += (followed->transform().position() + Offset - p) * k;
  // A fifth of the current shake rides on top of the smoothed position.
  if (CameraShakerTank* shaker = CameraEffects::Shaker.get()) p += shaker->ShakeMagnitude * 0.2f;
  self.set_position(p);
}

}  // namespace tf
