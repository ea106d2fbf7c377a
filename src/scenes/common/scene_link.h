#pragma once
// SceneLink: the small component any scene uses to move to another scene (a button's "Open", a
// timed hand-over) or to end the run.
#include "engine/scene/component.h"

namespace tf {

// Loads scene `scene` when Open runs; with `delay` > 0 it runs Open by itself after that long.
class SceneLink : public Component {
  TF_COMPONENT(SceneLink)
 public:
  // The scene index Open loads.
  int scene = 1;
  // Seconds after the first frame until Open runs by itself; 0 waits for a call.
  float delay = 0;
  // Loads `scene` at normal speed.
  void Open();
  // Ends the run with exit code 0.
  void Quit();
  void on_first_frame() override;
};

}  // namespace tf
