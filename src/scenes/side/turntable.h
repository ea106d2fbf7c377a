#pragma once
// Turntable: turns its object about the world y axis, for the models on show in the hub.
#include "engine/scene/component.h"

namespace tf::side {

class Turntable : public Component {
  TF_COMPONENT(Turntable)
 public:
  float degrees_per_second = 20;
  void on_frame() override;
};

}  // namespace tf::side
