#pragma once
// HoldFire: the FIRE button's firing for as long as it is held. A press fires at once (the
// button's fire bindings, the tank's FireFun); while any fire input still holds the button, the
// player's current weapon is fired again each time its own rate allows (two of its FireRate
// periods after the last try), and nothing fires once the last input is released. With the
// ToggleFire setting a press starts the firing and the next press stops it; releases do nothing.
//
// Every fire input reaches it through the button's press and release bindings: a touch on FIRE,
// and the keys, mouse button and triggers of DesktopControls. A locked button (not interactable,
// disabled or inactive: a reload) loses its press as the button itself does, and a held game
// (time scale 0) ends the firing.
#include <vector>

#include "engine/scene/component.h"
#include "engine/ui/widget.h"

namespace tf {

class HoldFire : public Component {
  TF_COMPONENT(HoldFire)
 public:
  // Called for each shot, and when the firing ends (the tanks' FireFun and fireup).
  std::vector<UiBinding> fire;
  std::vector<UiBinding> stop;

  // The button's press and release handlers.
  void Press();
  void Release();

  // True while the button fires (held, or toggled on).
  bool firing() const { return firing_; }
  // Fire calls made since the battle began (a press and each repeat).
  int shots_tried() const { return shots_tried_; }

  void on_frame() override;
  void on_deactivate() override;

 private:
  bool toggle_mode();
  void start();
  void end();
  void try_shot();
  bool button_usable() const;

  int holds_ = 0;
  bool firing_ = false;
  double last_try_ = 0;
  int shots_tried_ = 0;
};

}  // namespace tf
