#pragma once
// MapCam: the mini-map camera's follower. It keeps its own height and sits over the target on the
// ground plane. attach_minimap sends a camera's picture into a render texture shown by a HUD image.
#include "engine/scene/component.h"

namespace tf {

class Camera;
class Image;

class MapCam : public Component {
  TF_COMPONENT(MapCam)
 public:
  // What the mini-map follows.
  Ref<SceneObject> target;

  void on_frame() override;
};

// Makes `camera` draw into a new square render texture of `pixels` a side, shown by `image`.
void attach_minimap(Camera& camera, Image& image, int pixels = 256);

}  // namespace tf
