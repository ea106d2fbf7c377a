#pragma once
// Rotationobj: turns its object at a steady rate about one of its own axes (radar dishes, fans).
#include "engine/scene/component.h"

namespace tf {

class Rotationobj : public Component {
  TF_COMPONENT(Rotationobj)
 public:
  enum Axis { X = 0, Y = 1, Z = 2 };
  // Degrees per second.
  float speed = 0;
  Axis axis = Y;

  void on_frame() override;
};
TF_ENUM_NAMES(Rotationobj::Axis, "X", "Y", "Z");

}  // namespace tf
