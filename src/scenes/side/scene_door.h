#pragma once
// SceneDoor: the side scenes' way in and out. Open loads the scene named in `scene` (time running
// again); with `on_escape` the Escape key opens it too, once per press.
#include <string>

#include "engine/scene/component.h"

namespace tf::side {

class SceneDoor : public Component {
  TF_COMPONENT(SceneDoor)
 public:
  std::string scene;
  bool on_escape = false;
  void Open();
  void on_frame() override;
};

}  // namespace tf::side
