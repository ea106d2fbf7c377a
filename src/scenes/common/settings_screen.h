#pragma once
// The settings screen, shared by the main menu and the battle's pause panel: one card in the
// menu style with a tab per page (sound, controls, keys, gamepad, graphics, accessibility).
// Every row shows a setting and writes the player's change at once (stored, then applied to
// the engine); the keys page rebinds the battle's actions, saying which action already has a
// key and offering to swap. The gamepad tab shows while a game controller is plugged in.
#include <string>

#include "engine/scene/component.h"
#include "engine/ui/widget.h"
#include "game/settings/key_bindings.h"
#include "game/settings/settings.h"

namespace tf {

class Label;
class Slider;
class MenuButton;
class SoundSource;

// The screen itself: its pages and tabs, opening and going back, and the key capture.
class SettingsScreen : public Component {
  TF_COMPONENT(SettingsScreen)
 public:
  Array<Ref<SceneObject>> pages;    // by settings::Page
  Array<Ref<MenuButton>> tabs;      // by settings::Page
  Ref<SceneObject> return_to;       // hidden while the screen shows, shown again by Back
  Ref<SceneObject> conflict;        // the keys page's "already used" bar
  Ref<Label> conflict_text;
  Ref<Label> capture_hint;
  Ref<SceneObject> capture_blocker;  // takes the pointer while a key is awaited
  int page = 0;               // the page shown
  bool show_gamepad = false;  // the gamepad tab even without a controller (screenshots, tests)

  // Shows the screen at its first page, hiding `return_to`.
  void Open();
  // Hides the screen and shows `return_to` again (a capture in progress is dropped).
  void Back();
  // Shows page `index` (a settings::Page; the gamepad page only while it is offered).
  void ShowPage(int index);
  // The current page's settings back to their defaults (the keys page: every binding).
  void ResetPage();
  // Waits for the next key or mouse button for `slot` (0, 1) of `action`.
  void begin_capture(settings::Action action, int slot);
  // Binds the pending conflicting key anyway, the other action taking this one's old key.
  void Swap();
  // Stops waiting for a key and drops a pending conflict.
  void CancelCapture();
  // Waiting for a key, and for which action and slot.
  bool capturing() const { return capturing_; }
  settings::Action capture_action() const { return action_; }
  int capture_slot() const { return slot_; }
  // What the conflict bar says, empty while there is none.
  const std::string& conflict_message() const { return conflict_message_; }

  void on_frame() override;

 private:
  void take_input(std::string_view input);
  void show_conflict(const std::string& message);
  bool gamepad_shown() const;
  void layout_tabs();
  void set_capturing(bool on);
  bool capturing_ = false;
  bool armed_ = false;
  settings::Action action_ = settings::Action::Fire;
  int slot_ = 0;
  std::string pending_;
  std::string conflict_message_;
};

// A row showing one setting, or one of the menu's two interface switches (by its preference
// key, 1 off and anything else on). A slider row also has arrows; a choice row a button per
// value; a switch row one button that turns it over.
class SettingRow : public Component {
  TF_COMPONENT(SettingRow)
 public:
  int setting = -1;           // a settings::Setting, or -1 for `switch_key`
  std::string switch_key;     // "Sound" or "Click"
  std::string muted_by;       // a switch that, at off, silences what this row sets
  Ref<Slider> slider;               // a slider row's
  Ref<Label> value;                 // a slider row's figure ("80%", "OFF" while silenced)
  Ref<Label> label;                 // the row's name, dimmed while silenced
  Ref<MenuButton> toggle;           // a switch row's
  Array<Ref<MenuButton>> choices;   // a choice row's, one per value
  Array<int> choice_values;         // parallel to `choices`

  // The value shown: the setting's, or 1 / 0 for a switch on / off.
  int current() const;
  // Writes `v` (clamped to the setting's range) and applies it.
  void write(int v);
  // The slider's handler.
  void SetValue(float v) { write(static_cast<int>(v + 0.5f)); }
  // The arrows: one step of the setting down (direction < 0) or up.
  void Step(int direction);
  // A switch row's button.
  void Toggle();
  // A choice row's button `index`.
  void Choose(int index);
  void on_frame() override;

 private:
  int shown_ = -1000;
  bool muted_shown_ = false;
};

// A row of the keys page: an action's two bindings, each a button that starts a capture.
class KeyBindingRow : public Component {
  TF_COMPONENT(KeyBindingRow)
 public:
  int action = 0;                  // a settings::Action
  Ref<SettingsScreen> screen;
  Array<Ref<MenuButton>> slots;    // its two inputs
  // The slots' buttons: wait for the next key for the first / second input.
  void CaptureFirst();
  void CaptureSecond();
  void on_frame() override;

 private:
  uint64_t shown_ = ~0ull;
  bool capture_shown_ = false;
};

// How the screen's buttons click: through `click_source` when set (the menu's, which its sound
// switch silences), else the clip `click_sound` (empty: silent).
struct SettingsScreenLook {
  Ref<SoundSource> click_source;
  std::string click_sound;
};

// Builds the screen under `parent` (a canvas or a layer filling it), hidden; `return_to` is the
// panel it hides while it shows.
SettingsScreen* build_settings_screen(World& world, SceneObject* parent, SceneObject* return_to,
                                      const SettingsScreenLook& look);

}  // namespace tf
