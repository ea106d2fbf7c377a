#pragma once
// The battle's rebindable keyboard and mouse actions. Each action has up to two inputs, named as
// the input module names keys ("w", "space", "left", "mouse0" for the left mouse button),
// stored under "Bind.<Action>" as "first" or "first,second". Defaults are today's keys.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace tf {

class World;
class InputModule;

namespace settings {

enum class Action : uint8_t {
  DriveForward,
  DriveBack,
  TurnLeft,
  TurnRight,
  TurretLeft,
  TurretRight,
  Fire,
  SwitchWeapon,
  Pause,
  Help,
  SkipIntro,
  Count
};

struct ActionInfo {
  Action id;
  const char* key;    // the stored key's suffix ("DriveForward")
  const char* label;  // the screen's label ("Drive forward")
  std::array<const char*, 2> defaults;  // "" for none
};

std::span<const ActionInfo> all_actions();
const ActionInfo& action_info(Action id);

// The inputs bound to `action` now (stored, else the defaults; a tampered stored value gives
// the defaults with one warning). Read again from the store only when the settings change, so
// the per-frame readers copy nothing; the reference holds until the next change.
const std::array<std::string, 2>& bindings(World& world, Action action);
// True when `input` is held / went down this frame for `action`.
bool held(World& world, const InputModule& input, Action action);
bool pressed(World& world, const InputModule& input, Action action);

// True when an input of `action` went up this frame.
bool released(World& world, const InputModule& input, Action action);

// The action other than `except` that already uses `input`, if any.
std::optional<Action> action_using(World& world, std::string_view input, Action except);
// Binds `input` to slot `slot` (0 or 1) of `action`. When another action has it, nothing
// changes unless `swap` is true: then that action takes this action's old input in its place.
// False when nothing changed.
bool bind(World& world, Action action, int slot, std::string_view input, bool swap);
// Every action back to its defaults.
void reset_bindings(World& world);
// A short name for a player ("W", "Space", "Left mouse").
std::string input_label(std::string_view input);
// The inputs of `action` as a player reads them ("W / Up arrow", "Space", "unbound").
std::string binding_text(World& world, Action action);

// One row of the gamepad's mapping: what it does and the pad's input that does it.
struct GamepadRow {
  const char* action;  // "Fire"
  const char* input;   // "Either trigger"
};
// The gamepad's fixed mapping, in the order the Gamepad page lists it.
std::span<const GamepadRow> gamepad_mapping();

}  // namespace settings
}  // namespace tf
