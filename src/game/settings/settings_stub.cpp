// temporary until the store lands
// A plain reading of the settings and bindings by their keys, so the settings screen links and
// runs; no warnings for bad values, no engine settings beyond the interface's scale.
#include <algorithm>
#include <array>
#include <cctype>

#include "engine/input/input_module.h"
#include "engine/prefs/prefs.h"
#include "engine/scene/world.h"
#include "engine/ui/ui_module.h"
#include "game/settings/key_bindings.h"
#include "game/settings/settings.h"

namespace tf::settings {

namespace {
using enum Setting;
// all() hands out these rows and reset_all() walks them, so the fallback in a row is also what a
// reset stores: LookSensitivity accepts 10 to 300 and returns to 100.
constexpr SettingInfo kInfo[] = {
    {MasterVolume, "MasterVolume", "Master volume", Page::Sound, 0, 100, 100, 5, false},
    {MusicVolume, "MusicVolume", "Music volume", Page::Sound, 0, 100, 100, 5, false},
    {EffectsVolume, "EffectsVolume", "Effects volume", Page::Sound, 0, 100, 100, 5, false},
    {InterfaceVolume, "InterfaceVolume", "Interface volume", Page::Sound, 0, 100, 100, 5, false},
    {LookSensitivity, "LookSensitivity", "Look sensitivity", Page::Controls, 10, 300, 100, 10, false},
    {InvertLook, "InvertLook", "Invert vertical look", Page::Controls, 0, 1, 0, 1, true},
    {CameraFollowsHull, "CameraFollowsHull", "Camera follows the hull", Page::Controls, 0, 1, 0, 1, true},
    {JoystickSize, "JoystickSize", "Joystick size", Page::Controls, 50, 200, 100, 10, false},
    {JoystickDeadZone, "JoystickDeadZone", "Joystick dead zone", Page::Controls, 0, 50, 10, 5, false},
    {FloatingJoystick, "FloatingJoystick", "Floating joystick", Page::Controls, 0, 1, 0, 1, true},
    {LeftHanded, "LeftHanded", "Left-handed layout", Page::Controls, 0, 1, 0, 1, true},
    {Vibration, "Vibration", "Vibration", Page::Gamepad, 0, 1, 1, 1, true},
    {Quality, "Quality", "Quality preset", Page::Graphics, 0, 2, 1, 1, false},
    {ResolutionScale, "ResolutionScale", "Resolution scale", Page::Graphics, 50, 100, 100, 5, false},
    {Fullscreen, "Fullscreen", "Fullscreen", Page::Graphics, 0, 1, 0, 1, true},
    {FpsCap, "FpsCap", "Frame rate cap", Page::Graphics, 0, 144, 0, 30, false},
    {ShowFps, "ShowFps", "Show frame rate", Page::Graphics, 0, 1, 0, 1, true},
    {UiScale, "UiScale", "Interface scale", Page::Accessibility, 100, 200, 100, 10, false},
    {ColourBlindMarkers, "ColourBlindMarkers", "Colour-blind-safe markers", Page::Accessibility, 0, 1, 0, 1, true},
    {ReducedShake, "ReducedShake", "Reduced camera shake", Page::Accessibility, 0, 1, 0, 1, true},
    {Captions, "Captions", "Captions", Page::Accessibility, 0, 1, 1, 1, true},
    {ToggleFire, "ToggleFire", "Toggle fire", Page::Accessibility, 0, 1, 0, 1, true},
};
// action_info() indexes this table by the enum's value, so rows must keep the order of Action.
// action_using() scans it from the top, so when two actions share an input the earlier row is the
// one reported. An empty second default means the action starts with one input.
constexpr ActionInfo kActions[] = {
    {Action::DriveForward, "DriveForward", "Drive forward", {"w", "up"}},
    {Action::DriveBack, "DriveBack", "Drive back", {"s", "down"}},
    {Action::TurnLeft, "TurnLeft", "Turn left", {"a", "left"}},
    {Action::TurnRight, "TurnRight", "Turn right", {"d", "right"}},
    {Action::TurretLeft, "TurretLeft", "Turret left", {"j", ""}},
    {Action::TurretRight, "TurretRight", "Turret right", {"l", ""}},
    {Action::Fire, "Fire", "Fire", {"mouse0", "space"}},
    {Action::SwitchWeapon, "SwitchWeapon", "Switch weapon", {"q", "tab"}},
    {Action::Pause, "Pause", "Pause", {"escape", "p"}},
    {Action::Help, "Help", "Controls help", {"f1", "h"}},
    {Action::SkipIntro, "SkipIntro", "Skip intro", {"return", ""}},
};
uint64_t g_version = 0;  // game thread only

// Gives the store's key for an action, for example "Bind.Fire". Reading and writing both go
// through it, so the two cannot drift apart.
std::string bind_key(Action a) { return std::string("Bind.") + action_info(a).key; }
// The comma is written only when there is a second input: {"w", "up"} becomes "w,up" and {"j", ""}
// becomes "j". bindings() splits the text the same way, so a change to this format has to be made
// in both. The count moves here, which covers bind() and reset_bindings() alike.
void store_bindings(World& world, Action a, const std::array<std::string, 2>& b) {
  prefs(world).set_string(bind_key(a), b[1].empty() ? b[0] : b[0] + "," + b[1]);
  ++g_version;
}
}  // namespace

std::span<const SettingInfo> all() { return kInfo; }
const SettingInfo& info(Setting id) { return kInfo[static_cast<size_t>(id)]; }

// Only the range is checked and a bad value is replaced silently: a stored Quality of 5 reads as
// 1, and the store keeps the 5.
int get(World& world, Setting id) {
  const SettingInfo& i = info(id);
  int v = prefs(world).get_int(i.key, i.fallback);
  return v < i.min || v > i.max ? i.fallback : v;
}

// A refused value leaves both the store and the count untouched. The range is the whole test here,
// so a frame cap of 45 is accepted because it lies within 0..144.
bool set(World& world, Setting id, int value) {
  const SettingInfo& i = info(id);
  if (value < i.min || value > i.max) return false;
  prefs(world).set_int(i.key, value);
  ++g_version;
  return true;
}

// Each key is written on its own, but the count moves once, after the last write.
void reset_all(World& world) {
  for (const SettingInfo& i : kInfo) prefs(world).set_int(i.key, i.fallback);
  ++g_version;
}

uint64_t version() { return g_version; }

void apply_engine_settings(World& world) {
  if (UiModule* ui = UiModule::of(world)) ui->set_ui_scale(static_cast<float>(get(world, UiScale)) / 100.f);
}

std::span<const ActionInfo> all_actions() { return kActions; }
// There is no bounds check, so the id must be a real action, below Action::Count.
const ActionInfo& action_info(Action id) { return kActions[static_cast<size_t>(id)]; }

std::array<std::string, 2> bindings(World& world, Action action) {
  const ActionInfo& a = action_info(action);
  // A key that was never stored reads as empty text, which selects the table's defaults.
  std::string s = prefs(world).get_string(bind_key(action), "");
  if (s.empty()) return {a.defaults[0], a.defaults[1]};
  // Splits at the first comma: "w,up" gives "w" and "up", while "space" alone fills the first slot
  // and leaves the second empty. Text after the first comma stays whole, so "a,b,c" would give "a"
  // and "b,c". Names are not checked against known inputs.
  size_t comma = s.find(',');
  if (comma == std::string::npos) return {s, ""};
  return {s.substr(0, comma), s.substr(comma + 1)};
}

// Either slot is enough. Empty slots are skipped so that the input module is never asked about a
// key with no name.
bool held(World& world, const InputModule& input, Action action) {
  for (const std::string& k : bindings(world, action))
    if (!k.empty() && input.key(k)) return true;
  return false;
}

// Works like held(), but asks key_down() in place of key(), so it reports the press and not the
// time the input stays down.
bool pressed(World& world, const InputModule& input, Action action) {
  for (const std::string& k : bindings(world, action))
    if (!k.empty() && input.key_down(k)) return true;
  return false;
}

// `except` is left out so that an action does not conflict with itself. An empty `input` would
// match the unused second slot of an action such as TurretLeft, so callers should rule it out
// first, as bind() does.
std::optional<Action> action_using(World& world, std::string_view input, Action except) {
  for (const ActionInfo& a : kActions) {
    if (a.id == except) continue;
    for (const std::string& k : bindings(world, a.id))
      if (k == input) return a.id;
  }
  return std::nullopt;
}

// With swap, the other action receives the input that this slot is losing. Binding "q" to slot 1
// of Fire from the defaults turns SwitchWeapon from {"q", "tab"} into {"space", "tab"} and Fire
// into {"mouse0", "q"}. Without swap the same call returns false and stores nothing.
bool bind(World& world, Action action, int slot, std::string_view input, bool swap) {
  if (slot < 0 || slot > 1 || input.empty()) return false;
  auto mine = bindings(world, action);
  if (mine[static_cast<size_t>(slot)] == input) return false;
  if (auto other = action_using(world, input, action)) {
    if (!swap) return false;
    auto theirs = bindings(world, *other);
    // This must run before the slot in `mine` is overwritten below, because that slot still holds
    // the old input being handed over.
    for (std::string& k : theirs)
      if (k == input) k = mine[static_cast<size_t>(slot)];
    store_bindings(world, *other, theirs);
  }
  mine[static_cast<size_t>(slot)] = std::string(input);
  store_bindings(world, action, mine);
  return true;
}

// Stores the defaults as explicit text, "mouse0,space" for Fire, and does not remove the keys. A
// later edit to the table's defaults would therefore not reach a player who has reset. The count
// moves once per action.
void reset_bindings(World& world) {
  for (const ActionInfo& a : kActions) store_bindings(world, a.id, {a.defaults[0], a.defaults[1]});
}

std::string input_label(std::string_view input) {
  // Returning early for an empty name also keeps the access to the first character below valid.
  if (input.empty()) return "-";
  if (input == "mouse0") return "Left mouse";
  if (input == "mouse1") return "Right mouse";
  if (input == "mouse2") return "Middle mouse";
  std::string out(input);
  // Only the first letter changes: "space" becomes "Space" and "f1" becomes "F1". The cast to
  // unsigned char is needed because toupper is undefined for negative values, which a plain char
  // can hold.
  out[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(out[0])));
  return out;
}

}  // namespace tf::settings
