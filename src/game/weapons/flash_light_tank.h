#pragma once
// FlashLightTank: fades its object's light out, LightMult intensity units per second.
#include "engine/scene/component.h"

namespace tf {

class FlashLightTank : public Component {
  TF_COMPONENT(FlashLightTank)
 public:
  // Fade speed in intensity units per second.
  float LightMult = 2;
  void on_frame() override;
};

}  // namespace tf
