#pragma once
// Keeps a small health bar widget over a 3D object on screen; hidden when the object is behind
// the camera or gone.
#include "engine/scene/component.h"

namespace tf {

class Widget;

class HealthBarFollow : public Component {
  TF_COMPONENT(HealthBarFollow)
 public:
  Ref<SceneObject> target;
  float height = 3.5f;  // metres above the target's origin
  void on_frame() override;
};

}  // namespace tf
