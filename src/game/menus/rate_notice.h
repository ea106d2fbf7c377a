#pragma once
// RateNotice: what the RATE US button tells the player after it asked for the rating page: that
// the page opened in the browser, or why it did not. The link itself is asked for by the button's
// own handler, which reports nothing; this reads what became of that request.
#include "engine/scene/component.h"

namespace tf {

class Label;

class RateNotice : public Component {
  TF_COMPONENT(RateNotice)
 public:
  // The notice shown, and its text.
  Ref<SceneObject> notice;
  Ref<Label> text;
  // How long the notice stays, in seconds.
  float seconds = 4;

  // Shows the notice for the last link asked for, for `seconds` from this call.
  void Show();
  void Hide();
};

}  // namespace tf
