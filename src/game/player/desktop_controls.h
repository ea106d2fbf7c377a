#pragma once
// DesktopControls: the battle's keyboard, mouse and gamepad controls beside the touch ones.
//
// - The mouse turns the turret while the battle runs: relative mouse mode holds and hides the
//   pointer, and is let go under any panel, during a pause, without focus or with the console open.
// The keys are the player's bindings (game/settings/key_bindings.h), read each time, so a
// rebinding works at once; the defaults are named below.
// - Every fire input (the Fire keys: Space and the left mouse button in relative mode; either
//   gamepad trigger) goes through the on-screen FIRE button's own press and release bindings, so
//   whatever locks that button (disabled or not interactable) blocks them too; every release
//   sends the release. Held through a lock, a fire input presses again when the lock ends.
// - The SwitchWeapon keys (Q, E), the wheel and the gamepad's shoulders press the weapon-switch
//   button.
// - The Pause keys (Escape, P) and the gamepad's Start pause the battle through the manager and
//   resume it.
// - The Help keys (F1, H) show the controls overlay again; it shows by itself on the first
//   battle and goes away at the next input, remembered in the preference store.
// - The TurretLeft / TurretRight keys (Z, X) turn the turret as a steady drag.
// - While it runs, the drag axes turn the turret half a turn for a drag or mouse move across the
//   whole screen width, times the look sensitivity.
#include "engine/scene/component.h"

namespace tf {

class Button;
class InputModule;

class DesktopControls : public Component {
  TF_COMPONENT(DesktopControls)
 public:
  // The FIRE and weapon-switch buttons whose bindings the keys use.
  Ref<SceneObject> fire_button;
  Ref<SceneObject> switch_button;
  // The controls overlay (keys, mouse, touch).
  Ref<SceneObject> help_overlay;

  // Degrees the turret turns per unit of the drag axes (the turret's own sensitivity).
  float turret_degrees_per_unit = 15;
  // Degrees turned by a drag across the whole screen width.
  float degrees_per_screen_width = 180;
  // Multiplies that turn (the player's look sensitivity, 0.1..3).
  float look_sensitivity = 1;
  // Virtual pixels of drag a second while a turret key is held (a quarter turn a second).
  float turret_key_pixels_per_second = 640;

  // Sets look_sensitivity and applies it at once.
  void set_look_sensitivity(float multiplier);

  // Preference that remembers the overlay was seen (1 once dismissed).
  static constexpr const char* kHelpSeenKey = "ControlsHelpSeen";

  // Shows or hides the controls overlay.
  void ShowControlsHelp();
  void HideControlsHelp();
  bool help_shown() const;

  // What the fire inputs did this battle (for tests and the bot's checks).
  int fire_presses() const { return fire_presses_; }
  int fire_blocked() const { return fire_blocked_; }

  void on_first_frame() override;
  void on_frame() override;
  void on_deactivate() override;
  void on_destroy() override;

 private:
  bool battle_running() const;
  void update_mouse_mode(InputModule& input);
  void read_fire(InputModule& input);
  void read_switch(InputModule& input);
  void read_pause(InputModule& input);
  void read_help(InputModule& input);
  void refire_after_lock();
  void turn_turret_by_keys(InputModule& input);
  void apply_drag_scale();
  void press_fire();
  void release_fire();
  Button* live_button(const Ref<SceneObject>& holder) const;
  void restore_input();

  float saved_drag_scale_ = -1;
  bool help_armed_ = false;  // the overlay showed and waits for input
  int fire_held_ = 0;        // fire inputs held now
  bool fire_locked_out_ = false;  // the button was locked while a fire input was held
  int fire_presses_ = 0;
  int fire_blocked_ = 0;
};

}  // namespace tf
