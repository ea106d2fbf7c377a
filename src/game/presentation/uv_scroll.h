#pragma once
// UvScroll: scrolls the texture of its object's renderer (water, tracks) at a steady speed.
#include "engine/scene/component.h"

namespace tf {

class MeshRenderer;

class UvScroll : public Component {
  TF_COMPONENT(UvScroll)
 public:
  // Texture repeats per second, horizontal and vertical.
  float scrollSpeed_u = 0.5f;
  float scrollSpeed_v = 0.5f;

  void on_first_frame() override;
  void on_frame() override;

 private:
  Ref<MeshRenderer> rend;
};

}  // namespace tf
