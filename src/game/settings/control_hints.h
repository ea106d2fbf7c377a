#pragma once
// What the hints say about the controls: the controls of the device in use (touch, mouse and
// keys, or a gamepad), with the player's current bindings. Read where a hint is shown.
#include <array>
#include <string>

#include "engine/input/input_module.h"

namespace tf {

class World;

namespace settings {

// The device a hint is written for: the last input's, the mouse and keys counting as one.
InputDevice hint_device(World& world);

// The loading panel's one-line tip.
std::string loading_tip(World& world);
std::string loading_tip(World& world, InputDevice device);

// The battle's controls card: drive, turret, fire, switch, pause and how to start, one line each.
inline constexpr size_t kCardLines = 6;
std::array<std::string, kCardLines> controls_card(World& world, InputDevice device);

}  // namespace settings
}  // namespace tf
