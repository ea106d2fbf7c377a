#pragma once
// FlashLightTank: fades its object's light out, LightMult intensity units per second. Each time
// its object is activated again the light starts from its first intensity.
#include "engine/scene/component.h"

namespace tf {

class FlashLightTank : public Component {
  TF_COMPONENT(FlashLightTank)
 public:
  // Fade speed in intensity units per second.
  float LightMult = 2;
  void on_create() override;
  void on_activate() override;
  void on_frame() override;

 private:
  // The light's intensity when created: a pooled flash is bright again each time it is reused.
  float start_intensity_ = 0;
  bool created_ = false;
};

}  // namespace tf
