#pragma once
// Keeps a small health bar widget over a 3D object on screen; hidden when the object is behind
// the camera or gone. The bar is placed when it is laid out (to be drawn, or when something asks
// for its rectangle), so a headless battle places no bars. With colour-blind-safe markers on, the
// bar is orange, outlined and marked in tenths, so it reads without its red.
#include "engine/scene/component.h"
#include "engine/ui/widget.h"
#include "scenes/common/setting_watch.h"

namespace tf {

class HealthBarFollow : public Component, public WidgetPlacer {
  TF_COMPONENT(HealthBarFollow)
 public:
  Ref<SceneObject> target;
  float height = 3.5f;  // metres above the target's origin
  void on_activate() override;
  void place(Widget& bar) override;

 private:
  // Colour-blind-safe bars: orange, outlined, their tenths marked.
  SettingWatch safe_{settings::Setting::ColourBlindMarkers};
};

}  // namespace tf
