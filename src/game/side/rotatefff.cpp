/*
 * Turns a dial through a routine gated by turnAllowed: the flag drops when a turn starts and rises
 * when it ends, so touches, taps and handler calls in between start nothing. The angle is worked
 * out from the rotation saved on the first frame and the position number, which changes only once
 * a turn is complete.
 */
#include "game/side/rotatefff.h"

#include "engine/input/input_module.h"
#include "engine/physics/raycast.h"
#include "engine/render/camera.h"
#include "engine/scene/world.h"

namespace tf {

TF_COMPONENT_TYPE(Rotatefff) {
  t.field("turnAllowed", &Rotatefff::turnAllowed);
  t.field("numberShown", &Rotatefff::numberShown);
  t.handler("RotateWheel", &Rotatefff::RotateWheel);
}

void Rotatefff::on_first_frame() {
  turnAllowed = true;
  numberShown = 0;
  rest_ = transform().local_rotation();
  first_frame_done_ = true;
}

void Rotatefff::on_physics_step() {
  InputModule* in = InputModule::of(world());
  if (!in || in->touch_count() == 0) return;
  Camera* cam = Camera::main(world());
  if (!cam) return;
  for (const Touch& touch : in->touches()) {
    RaycastHit hit;
    if (raycast(world(), cam->screen_point_to_ray(touch.position), hit, kTouchReach) && turnAllowed) RotateWheel();
  }
}

void Rotatefff::on_tap() {
  if (turnAllowed) RotateWheel();
}

void Rotatefff::on_deactivate() {
  // An idle dial has nothing to undo, and before the first frame rest_ has not been captured yet.
  if (turnAllowed || !first_frame_done_) return;
  turnAllowed = true;
  // numberShown still holds the position the interrupted turn started from.
  transform().set_local_rotation(rest_ * quat_angle_axis(36.f * static_cast<float>(numberShown), kUp));
}

void Rotatefff::RotateWheel() {
  if (!turnAllowed) return;
  start_routine(turn());
}

Routine Rotatefff::turn() {
  turnAllowed = false;  // before the first wait: a second touch in this step starts nothing
  const int from = numberShown;
  for (int step = 1; step <= kStepsPerTurn; ++step) {
    // Counted in steps from position 0: from position 3, step 5 gives 3 * (36 + 5) = 123 degrees.
    float degrees = kStepDegrees * static_cast<float>(from * kStepsPerTurn + step);
    transform().set_local_rotation(rest_ * quat_angle_axis(degrees, kUp));
    co_await wait_seconds(kStepWait);
  }
  turnAllowed = true;
  // Position 9 wraps to 0; its last step reached 360 degrees, the same orientation as 0.
  numberShown = numberShown + 1 == kPositions ? 0 : numberShown + 1;
  transform().set_local_rotation(rest_ * quat_angle_axis(36.f * static_cast<float>(numberShown), kUp));
  // Raised last, so a handler finds the dial idle and at its new position.
  Rotated.raise(object().name(), numberShown);
}

}  // namespace tf
