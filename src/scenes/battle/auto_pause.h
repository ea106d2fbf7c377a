#pragma once
// Pauses a running battle the way the pause button does when the window loses focus or is
// minimized (the platform's application-paused notice). A player's battle then stays on its
// pause panel until the player resumes it; the autoplay bot has no hands to resume with and
// looks at no window, so its battle is never paused by focus.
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
