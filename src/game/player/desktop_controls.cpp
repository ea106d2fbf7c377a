#include "game/player/desktop_controls.h"

#include <algorithm>

#include "engine/input/input_module.h"
#include "engine/prefs/prefs.h"
#include "engine/scene/screen.h"
#include "engine/scene/world.h"
#include "engine/ui/button.h"
#include "game/battle/game_manager.h"
#include "game/core/battle_state.h"
#include "game/core/progress_steps.h"
#include "game/settings/key_bindings.h"

namespace tf {

namespace {

bool shown(const Ref<SceneObject>& o) { return o && o->active_self(); }

// A panel of the battle is up: pause, win or fail.
bool panel_up(const GameManager& gm) { return shown(gm.PausePanel) || shown(gm.WinPanel) || shown(gm.LoosePanel); }

}  // namespace

TF_COMPONENT_TYPE(DesktopControls) {
  t.field("fire_button", &DesktopControls::fire_button);
  t.field("switch_button", &DesktopControls::switch_button);
  t.field("help_overlay", &DesktopControls::help_overlay);
  t.field("turret_degrees_per_unit", &DesktopControls::turret_degrees_per_unit);
  t.field("degrees_per_screen_width", &DesktopControls::degrees_per_screen_width);
  t.field("look_sensitivity", &DesktopControls::look_sensitivity);
  t.field("turret_key_pixels_per_second", &DesktopControls::turret_key_pixels_per_second);
  t.handler("ShowControlsHelp", &DesktopControls::ShowControlsHelp);
  t.handler("HideControlsHelp", &DesktopControls::HideControlsHelp);
}

void DesktopControls::on_first_frame() {
  apply_drag_scale();
  if (prefs(world()).get_int(kHelpSeenKey) == 0) ShowControlsHelp();
}

void DesktopControls::apply_drag_scale() {
  InputModule* input = InputModule::of(world());
  if (!input) return;
  if (saved_drag_scale_ < 0) saved_drag_scale_ = input->drag_scale();
  float per_unit = turret_degrees_per_unit > 0 ? turret_degrees_per_unit : 1.f;
  float scale = degrees_per_screen_width / (per_unit * static_cast<float>(Screen::kVirtualWidth));
  input->set_drag_scale(scale * std::clamp(look_sensitivity, 0.1f, 3.f));
}

void DesktopControls::set_look_sensitivity(float multiplier) {
  if (multiplier == look_sensitivity) return;
  look_sensitivity = multiplier;
  if (saved_drag_scale_ >= 0) apply_drag_scale();
}

void DesktopControls::on_deactivate() { restore_input(); }
void DesktopControls::on_destroy() { restore_input(); }

// Can run twice, on deactivation and again on destruction. Resetting the saved scale to -1 keeps
// the second call from writing it again and tells on_frame to re-apply ours.
void DesktopControls::restore_input() {
  InputModule* input = InputModule::of(world());
  if (!input) return;
  input->set_relative_mouse(false);
  if (saved_drag_scale_ >= 0) input->set_drag_scale(saved_drag_scale_);
  saved_drag_scale_ = -1;
}

bool DesktopControls::battle_running() const {
  GameManager* gm = GameManager::instace.get();
  if (!gm || GameManager::PauseBool || gm->win_pending() || gm->defeated() || panel_up(*gm)) return false;
  return world().time().time_scale > 0;
}

void DesktopControls::on_frame() {
  InputModule* input = InputModule::of(world());
  if (!input) return;
  // Re-applied after a deactivation (a scene load keeps the module, not our setting).
  if (saved_drag_scale_ < 0) on_first_frame();
  const bool changed = input->any_key_or_button_change();
  if (changed || help_shown()) read_help(*input);
  if (changed) read_pause(*input);
  update_mouse_mode(*input);
  if (battle_running()) {
    if (changed) {
      read_fire(*input);
      read_switch(*input);
    }
    refire_after_lock();
    turn_turret_by_keys(*input);
  } else if (fire_held_ > 0) {
    release_fire();
  }
}

// A fire input held through a lock of the button (a reload) fires again once the button is
// free, as holding means firing for as long as the weapon lets it.
void DesktopControls::refire_after_lock() {
  if (fire_held_ == 0) {
    fire_locked_out_ = false;
    return;
  }
  Button* fire = live_button(fire_button);
  if (!fire) {
    fire_locked_out_ = true;
    return;
  }
  if (!fire_locked_out_) return;
  fire_locked_out_ = false;
  ++fire_presses_;
  invoke_bindings(world(), fire->on_down, {}, *fire);
}

// The turret keys turn the turret as a steady drag does.
void DesktopControls::turn_turret_by_keys(InputModule& input) {
  using settings::Action;
  float dir = (settings::held(world(), input, Action::TurretRight) ? 1.f : 0.f) -
              (settings::held(world(), input, Action::TurretLeft) ? 1.f : 0.f);
  if (dir == 0) return;
  input.push_drag({dir * turret_key_pixels_per_second * time().unscaled_delta_time, 0});
}

void DesktopControls::update_mouse_mode(InputModule& input) {
  bool want = battle_running() && world().screen().focused && !input.keyboard_taken();
  input.set_relative_mouse(want);
}

Button* DesktopControls::live_button(const Ref<SceneObject>& holder) const {
  SceneObject* o = holder.get();
  Button* b = o ? o->get_component<Button>() : nullptr;
  if (!b || !o->active_in_hierarchy() || !b->is_active_and_enabled() || !b->interactable) return nullptr;
  return b;
}

void DesktopControls::read_fire(InputModule& input) {
  static constexpr const char* kFireButtons[] = {"LeftTrigger", "RightTrigger"};
  // Each bound input presses and releases on its own (both held need both let go).
  for (const std::string& k : settings::bindings(world(), settings::Action::Fire)) {
    if (k.empty()) continue;
    if (input.key_down(k)) press_fire();
    if (input.key_up(k)) release_fire();
  }
  for (const char* b : kFireButtons) {
    if (input.button_down(b)) press_fire();
    if (input.button_up(b)) release_fire();
  }
}

void DesktopControls::press_fire() {
  // Counted before the button is checked, so a blocked press is balanced by its release too.
  ++fire_held_;
  Button* fire = live_button(fire_button);
  if (!fire) {
    // Locked (or gone): the same as a touch on a button that does not take presses.
    ++fire_blocked_;
    return;
  }
  ++fire_presses_;
  invoke_bindings(world(), fire->on_down, {}, *fire);
}

void DesktopControls::release_fire() {
  // The count may already be zero here, when on_frame released the input before the player let go.
  if (fire_held_ > 0) --fire_held_;
  SceneObject* o = fire_button.get();
  Button* fire = o ? o->get_component<Button>() : nullptr;
  // Every release ends the firing look, also one whose press met a locked button.
  if (fire) invoke_bindings(world(), fire->on_up, {}, *fire);
}

void DesktopControls::read_switch(InputModule& input) {
  bool pressed = settings::pressed(world(), input, settings::Action::SwitchWeapon) || input.wheel() != 0 ||
                 input.button_down("PreviousItem") || input.button_down("NextItem");
  if (!pressed) return;
  if (Button* sw = live_button(switch_button)) sw->click();
}

void DesktopControls::read_pause(InputModule& input) {
  // The bound keys, or the gamepad's Start (the named button "Pause" that Escape also holds:
  // Escape itself counts only while it is bound).
  bool start = input.button_down("Pause") && !input.key_down("escape");
  if (!start && !settings::pressed(world(), input, settings::Action::Pause)) return;
  GameManager* gm = GameManager::instace.get();
  if (!gm || input.keyboard_taken()) return;
  if (shown(gm->PausePanel)) {
    gm->resumeFn();
  } else if (battle_running()) {
    gm->PauseFn();
  }
}

bool DesktopControls::help_shown() const { return shown(help_overlay); }

void DesktopControls::ShowControlsHelp() {
  if (SceneObject* o = help_overlay.get()) {
    o->set_active(true);
    battle_state::help_shown = true;
  }
  help_armed_ = false;  // the input that showed it does not hide it
}

void DesktopControls::HideControlsHelp() {
  if (SceneObject* o = help_overlay.get()) o->set_active(false);
  battle_state::help_shown = false;
  help_armed_ = false;
  if (prefs(world()).get_int(kHelpSeenKey) == 0) progress::save(prefs(world()), progress::setting(kHelpSeenKey, 1));
}

void DesktopControls::read_help(InputModule& input) {
  bool asked = settings::pressed(world(), input, settings::Action::Help);
  if (help_shown()) {
    if (help_armed_ && input.any_input_down()) {
      HideControlsHelp();
      return;
    }
    help_armed_ = true;
    return;
  }
  if (asked) ShowControlsHelp();
}

}  // namespace tf
