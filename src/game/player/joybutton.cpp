/*
 * Polls the control each frame, a Button before a Joystick, so a value set by OnPress or OnRelease
 * lasts only where the object has neither.
 */
#include "game/player/joybutton.h"

#include "engine/scene/world.h"
#include "engine/ui/button.h"
#include "engine/ui/joystick.h"

namespace tf {

TF_COMPONENT_TYPE(joybutton) {
  t.field("Pressed", &joybutton::Pressed);
  t.handler("OnPress", &joybutton::OnPress);
  t.handler("OnRelease", &joybutton::OnRelease);
}

void joybutton::on_frame() {
  if (auto* button = get_component<Button>()) Pressed = button->pressed();
  else if (auto* stick = get_component<Joystick>()) Pressed = stick->touch_value() != Vec2(0);
}

}  // namespace tf
