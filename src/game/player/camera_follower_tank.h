#pragma once
// CameraFollowerTank: trails its target at an offset, closing a share of the gap each frame that
// grows with the frame time, and carries a fifth of the current camera shake on top.
#include "engine/scene/component.h"

namespace tf {

class CameraFollowerTank : public Component {
  TF_COMPONENT(CameraFollowerTank)
 public:
  // What to follow; nothing moves while empty.
  Ref<SceneObject> Target;
  // Where to sit relative to the target's position (world axes).
  Vec3 Offset{0};

  void on_frame() override;
};

}  // namespace tf
