#pragma once
// Tether: a rope from an anchor to this object's rigid body. Slack, it does nothing; stretched
// past its length it pulls back like a stiff spring with damping, so a body pushed up or drifting
// (a balloon) hangs at the rope's end and sways there. Draws the rope on the anchor's line
// renderer when it has one.
#include "engine/scene/component.h"

namespace tf {

class RigidBody;
class LineRenderer;

class Tether : public Component {
  TF_COMPONENT(Tether)
 public:
  // Where the rope is tied on the ground.
  Ref<SceneObject> anchor;
  // Metres of rope.
  float length = 15;
  // Newtons per metre of stretch, and per metre per second of stretching.
  float stiffness = 400;
  float damping = 60;

  void on_first_frame() override;
  void on_physics_step() override;
  void on_frame() override;

 private:
  Ref<RigidBody> body_;
  Ref<LineRenderer> rope_;
};

}  // namespace tf
