#pragma once
// DeviceControlsView: the battle's controls as the device in use needs them. The on-screen
// joystick and buttons are drawn only while the last input came from touch; a mouse, the keys or
// a gamepad hide them from view (they stay where they are, active, and take a touch as ever, so
// the next touch brings them back at once). The controls card names the controls of the device
// in use with the player's current bindings, rewritten when the device or a binding changes.
#include "engine/scene/component.h"

namespace tf {

class Label;

class DeviceControlsView : public Component {
  TF_COMPONENT(DeviceControlsView)
 public:
  // The touch controls: each object and everything under it is drawn only for touch.
  Array<Ref<SceneObject>> touch_controls;
  // The controls card's lines, in the order of settings::controls_card.
  Array<Ref<Label>> card_lines;

  // True while the touch controls are drawn.
  bool touch_shown() const { return touch_shown_; }

  void on_first_frame() override;
  void on_frame() override;

 private:
  void show_touch(bool on);
  void write_card();

  uint64_t device_seen_ = ~uint64_t{0};
  uint64_t settings_seen_ = ~uint64_t{0};
  bool touch_shown_ = true;
};

}  // namespace tf
