#pragma once
// A light: the one directional sun (casts the shadow map) or a point light (muzzle and explosion
// flashes). At most 8 point lights light a frame, the nearest to the camera first.
#include "engine/core/math.h"
#include "engine/scene/component.h"

namespace tf {

enum class LightType { Directional = 0, Point = 1 };
TF_ENUM_NAMES(LightType, "Directional", "Point");

class Light : public Component {
  TF_COMPONENT(Light)
 public:
  static constexpr int kMaxPointLights = 8;
  LightType light_type = LightType::Point;
  Color color{1, 1, 1, 1};
  float intensity = 1;
  float range = 10;  // point lights fade to nothing at this distance
  bool shadows = true;  // the sun only

  void on_activate() override;
  void on_deactivate() override;
  ~Light() override;

 private:
  bool registered_ = false;
};

}  // namespace tf
