/*
 * Builds the texts that tell the player how to drive, aim and fire. hint_device picks the device,
 * and loading_tip and controls_card choose the wording for it. Desktop texts look up the bindings
 * on each call and nothing is kept here, so a hint built after a rebind shows the new keys. Touch
 * and gamepad texts name fixed controls.
 */
#include "game/settings/control_hints.h"

#include "engine/scene/world.h"
#include "game/settings/key_bindings.h"
#include "game/settings/settings.h"

namespace tf::settings {

namespace {

bool toggled(World& w) { return get(w, Setting::ToggleFire) == 1; }

// "W S A D", and " or the arrow keys" when the second bindings are the arrows.
std::string drive_keys(World& w) {
  // The same order as arrow_names below; the two lists are compared index by index.
  const Action order[] = {Action::DriveForward, Action::DriveBack, Action::TurnLeft, Action::TurnRight};
  std::string first, second;
  bool arrows = true;
  const char* arrow_names[] = {"up", "down", "left", "right"};
  for (int i = 0; i < 4; ++i) {
    auto pair = bindings(w, order[i]);
    if (!first.empty()) first += ' ';
    first += input_label(pair[0]);
    // One differing second binding is enough to list them all. The defaults give "W S A D or the
    // arrow keys"; with "i" as the second key for forward it is "W S A D  (I Down arrow Left arrow
    // Right arrow)".
    arrows = arrows && pair[1] == arrow_names[i];
    if (!second.empty()) second += ' ';
    second += input_label(pair[1]);
  }
  return arrows ? first + " or the arrow keys" : first + "  (" + second + ")";
}

std::array<std::string, kCardLines> touch_card() {
  return {"Drive: the joystick, bottom left",
          "Turn the turret: drag on the right half of the screen",
          "Fire: hold FIRE",
          "Switch weapon: SWITCH",
          "Pause: the pause button, top right",
          "Destroy the enemies to win. Tap to start."};
}

std::array<std::string, kCardLines> gamepad_card(World& w) {
  // Six strings to match kCardLines: one too few would compile and leave the last line empty.
  return {"Drive: left stick",
          "Turn the turret: right stick",
          toggled(w) ? "Fire: a trigger starts firing, the next press stops it" : "Fire: hold either trigger",
          "Switch weapon: the shoulder buttons",
          "Pause: Start",
          "Destroy the enemies to win. Press any button to start."};
}

std::array<std::string, kCardLines> desktop_card(World& w) {
  // May name two inputs, such as "Space / Left mouse", and is set into either wording of the fire
  // line.
  std::string fire = binding_text(w, Action::Fire);
  return {"Drive: " + drive_keys(w),
          "Turn the turret: move the mouse, or " + binding_text(w, Action::TurretLeft) + " / " +
              binding_text(w, Action::TurretRight),
          toggled(w) ? "Fire: " + fire + " starts firing, the next press stops it" : "Fire: hold " + fire,
          "Switch weapon: " + binding_text(w, Action::SwitchWeapon) + " or the mouse wheel",
          "Pause: " + binding_text(w, Action::Pause) + "      Help: " + binding_text(w, Action::Help),
          "Destroy the enemies to win. Press any key to start."};
}

}  // namespace

InputDevice hint_device(World& world) {
  InputModule* input = InputModule::of(world);
  // Without an input module the desktop hints are used.
  InputDevice d = input ? input->last_device() : InputDevice::Mouse;
  // Keyboard and mouse share one set of hints, so the hint does not change as the player moves
  // between them.
  return d == InputDevice::Keyboard ? InputDevice::Mouse : d;
}

std::string loading_tip(World& world) { return loading_tip(world, hint_device(world)); }

std::string loading_tip(World& world, InputDevice device) {
  switch (device) {
    case InputDevice::Touch: return "Drag on the right half of the screen to turn the turret; SWITCH changes weapon.";
    case InputDevice::Gamepad: return "The right stick turns the turret; hold a trigger to fire, the shoulder buttons change weapon.";
    case InputDevice::Mouse:
    case InputDevice::Keyboard: break;
  }
  // With the default bindings this reads "hold Space / Left mouse to fire, Q / E changes weapon."
  return "Move the mouse to turn the turret; hold " + binding_text(world, Action::Fire) + " to fire, " +
         binding_text(world, Action::SwitchWeapon) + " changes weapon.";
}

std::array<std::string, kCardLines> controls_card(World& world, InputDevice device) {
  switch (device) {
    case InputDevice::Touch: return touch_card();
    case InputDevice::Gamepad: return gamepad_card(world);
    case InputDevice::Mouse:
    // Leaves the switch for the desktop card below, which also serves a value no case names.
    case InputDevice::Keyboard: break;
  }
  return desktop_card(world);
}

}  // namespace tf::settings
