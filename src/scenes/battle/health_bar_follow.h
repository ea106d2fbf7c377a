#pragma once
// Keeps a small health bar widget over a 3D object on screen; hidden when the object is behind
// the camera or gone. The bar is placed when it is laid out (to be drawn, or when something asks
// for its rectangle), so a headless battle places no bars.
#include "engine/scene/component.h"
#include "engine/ui/widget.h"

namespace tf {

class HealthBarFollow : public Component, public WidgetPlacer {
  TF_COMPONENT(HealthBarFollow)
 public:
  Ref<SceneObject> target;
  float height = 3.5f;  // metres above the target's origin
  void on_activate() override;
  void place(Widget& bar) override;
};

}  // namespace tf
