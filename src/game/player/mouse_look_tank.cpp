#include "game/player/mouse_look_tank.h"

#include <algorithm>

#include "engine/input/input_module.h"
#include "engine/physics/rigid_body.h"
#include "engine/scene/world.h"

namespace tf {

TF_COMPONENT_TYPE(MouseLookTank) {
  t.field("axes", &MouseLookTank::axes);
  t.field("sensitivityX", &MouseLookTank::sensitivityX);
  t.field("sensitivityY", &MouseLookTank::sensitivityY);
  t.field("minimumY", &MouseLookTank::minimumY);
  t.field("maximumY", &MouseLookTank::maximumY);
  t.field("rotationY", &MouseLookTank::rotationY);
}

void MouseLookTank::on_first_frame() {
  // The look owns the rotation: physics must not turn the object under it.
  if (auto* body = get_component<RigidBody>()) body->set_freeze_rotation(true);
}

void MouseLookTank::on_frame() {
  InputModule* input = InputModule::of(world());
  const float mouse_x = input ? input->axis("Mouse X") : 0.f;
  const float mouse_y = input ? input->axis("Mouse Y") : 0.f;
  Transform& self = transform();
  // The yaw builds on whatever local angle the object has; only the pitch is remembered.
  float yaw = self.local_euler_angles().y;
  if (axes == MouseXAndY) yaw += mouse_x * sensitivityX;
  // std::clamp needs min <= max; a scene with them swapped gets the lower bound.
  rotationY = std::max(minimumY, std::min(rotationY + mouse_y * sensitivityY, maximumY));
  self.set_local_euler_angles({-rotationY, yaw, 0});
}

}  // namespace tf
