#pragma once
// ExtraCodeffff: the rewarded-video button's component; its handler asks the orchestrator for a
// rewarded video, the video network first.
#include "engine/scene/component.h"

namespace tf {

class ExtraCodeffff : public Component {
  TF_COMPONENT(ExtraCodeffff)
 public:
  void watchvideobtnff();
};

}  // namespace tf
