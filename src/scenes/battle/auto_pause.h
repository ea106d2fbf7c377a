#pragma once
// Pauses a running battle the way the pause button does when the window loses focus or is
// minimized (the platform's application-paused notice).
#include "engine/scene/component.h"

namespace tf {

class AutoPause : public Component {
  TF_COMPONENT(AutoPause)
 public:
  void on_frame() override;

 private:
  bool was_focused_ = true;
};

}  // namespace tf
