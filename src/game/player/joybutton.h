#pragma once
// joybutton: records whether the on-screen control on its object (a button or a joystick) is held.
#include "engine/scene/component.h"

namespace tf {

class joybutton : public Component {
  TF_COMPONENT(joybutton)
 public:
  // Set while the control is pressed, cleared when it is released. Nothing in the game reads it.
  bool Pressed = false;

  // For controls that report their press and release through bindings.
  void OnPress() { Pressed = true; }
  void OnRelease() { Pressed = false; }

  void on_frame() override;
};

}  // namespace tf
