#include "game/player/camera_follower_tank.h"

#include <algorithm>

#include "engine/scene/world.h"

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
  self.set_position(p);
}

}  // namespace tf
