#pragma once
// Addfoce: pushes another object's rigid body upward (along this object's up) every frame.
#include "engine/scene/component.h"

namespace tf {

class Addfoce : public Component {
  TF_COMPONENT(Addfoce)
 public:
  // The object whose rigid body is pushed.
  Ref<SceneObject> obj;
  static constexpr float kPush = 200;

  void on_frame() override;
};

}  // namespace tf
