/*
 * Holds the table of settings and the rules for reading and writing them through the preference
 * store. Reads are checked against the table's row: a value that fails the check stays in the
 * store, and the caller gets the row's default. Writes pass the same check, then go through the
 * progress code's save step and move a process-wide change count. That count, mixed with the
 * store's own revision, is what refresh_engine_settings compares to decide whether to apply again.
 * The change count, the run overrides and the record of warnings are shared state, cleared
 * together through one registered entry.
 */
#include "game/settings/settings.h"

#include <array>
#include <string>
#include <unordered_map>

#include "engine/core/class_statics.h"
#include "engine/core/log.h"
#include "engine/prefs/prefs.h"
#include "engine/scene/world.h"
#include "engine/services/device.h"
#include "game/core/progress_steps.h"
#include "game/settings/key_bindings.h"

namespace tf::settings {

namespace {

using S = Setting;
using P = Page;

// Every setting: key, label, page, range, default, slider step, switch. The defaults are how the
// game played before it had settings, so a fresh store plays exactly as before.
constexpr std::array<SettingInfo, static_cast<size_t>(Setting::Count)> kSettings = {{
    {S::MasterVolume, "MasterVolume", "Master volume", P::Sound, 0, 100, 100, 5, false},
    {S::MusicVolume, "MusicVolume", "Music volume", P::Sound, 0, 100, 100, 5, false},
    {S::EffectsVolume, "EffectsVolume", "Effects volume", P::Sound, 0, 100, 100, 5, false},
    {S::InterfaceVolume, "InterfaceVolume", "Interface volume", P::Sound, 0, 100, 100, 5, false},
    {S::LookSensitivity, "LookSensitivity", "Look sensitivity", P::Controls, 10, 300, 100, 10, false},
    {S::InvertLook, "InvertLook", "Invert vertical look", P::Controls, 0, 1, 0, 1, true},
    {S::CameraFollowsHull, "CameraFollowsHull", "Camera follows the hull", P::Controls, 0, 1, 0, 1, true},
    {S::JoystickSize, "JoystickSize", "Joystick size", P::Controls, 50, 200, 100, 10, false},
    {S::JoystickDeadZone, "JoystickDeadZone", "Joystick dead zone", P::Controls, 0, 50, 10, 5, false},
    {S::FloatingJoystick, "FloatingJoystick", "Floating joystick", P::Controls, 0, 1, 0, 1, true},
    {S::LeftHanded, "LeftHanded", "Left-handed layout", P::Controls, 0, 1, 0, 1, true},
    {S::Vibration, "Vibration", "Vibration", P::Gamepad, 0, 1, 1, 1, true},
    {S::Quality, "Quality", "Quality", P::Graphics, 0, 2, 1, 1, false},
    {S::ResolutionScale, "ResolutionScale", "Resolution scale", P::Graphics, 50, 100, 100, 5, false},
    {S::Fullscreen, "Fullscreen", "Fullscreen", P::Graphics, 0, 1, 0, 1, true},
    {S::FpsCap, "FpsCap", "Frame-rate cap", P::Graphics, 0, 144, 0, 1, false},
    {S::ShowFps, "ShowFps", "Show frame rate", P::Graphics, 0, 1, 0, 1, true},
    {S::SampleAds, "SampleAds", "Sample ads", P::Graphics, 0, 1, 1, 1, true},
    {S::UiScale, "UiScale", "Interface scale", P::Accessibility, 100, 200, 100, 10, false},
    {S::ColourBlindMarkers, "ColourBlindMarkers", "Colour-blind markers", P::Accessibility, 0, 1, 0, 1, true},
    {S::ReducedShake, "ReducedShake", "Reduced camera shake", P::Accessibility, 0, 1, 0, 1, true},
    {S::Captions, "Captions", "Captions", P::Accessibility, 0, 1, 1, 1, true},
    {S::ToggleFire, "ToggleFire", "Toggle fire", P::Accessibility, 0, 1, 0, 1, true},
}};

// The frame caps a player may choose (anything between is not a cap a screen runs at).
constexpr std::array<int, 5> kFpsCaps = {0, 30, 60, 120, 144};

uint64_t g_version = 0;
RunOverrides g_overrides;

// The bad value each key was last warned about: one warning per key and value, until the key is
// written again (a process-wide note, back to empty at a fresh start and in every test).
std::unordered_map<std::string, int>& warned() {
  // Built on first call, so code running during static initialisation can use the map whatever
  // order the files are initialised in.
  static std::unordered_map<std::string, int> map;
  return map;
}
// The constant exists for its initialiser, which registers the reset at program start. The three
// pieces of state are cleared in one go, so a new run starts with no warnings noted, a count of 0
// and no overrides.
const bool kWarnedRegistered = ClassStatics::add_entry(
    {"settings::warned", StaticsLife::Process,
     [] {
       warned().clear();
       g_version = 0;
       g_overrides = {};
     },
     [] { return warned().empty(); }});

// Both ends of the range are allowed. The frame cap must also be one of the listed caps: 45 lies
// within 0..144 but is refused, while 60 passes.
bool in_range(const SettingInfo& s, int v) {
  if (v < s.min || v > s.max) return false;
  if (s.id != Setting::FpsCap) return true;
  for (int cap : kFpsCaps)
    if (v == cap) return true;
  return false;
}

// Only the latest bad value is kept for a key. A volume of 150 read every frame warns once; if it
// becomes 160 that warns again and replaces 150 in the map.
void warn_bad(const SettingInfo& s, int value) {
  auto [it, fresh] = warned().try_emplace(s.key, value);
  if (!fresh && it->second == value) return;
  it->second = value;
  log_warning("settings: \"", s.key, "\" holds ", value, ", outside ", s.min, "..", s.max, "; using ", s.fallback);
}

}  // namespace

std::span<const SettingInfo> all() { return kSettings; }

// Rows are found by position, so the table must stay in the order of the Setting enum. An id past
// the end, such as Setting::Count, gets the first row instead of reading outside the array.
const SettingInfo& info(Setting id) {
  size_t i = static_cast<size_t>(id);
  return kSettings[i < kSettings.size() ? i : 0];
}

// Nothing is written back when the stored value is bad: a Quality of 5 reads as 1 on each call
// until something stores a valid one.
int get(World& world, Setting id) {
  const SettingInfo& s = info(id);
  PrefStore& store = prefs(world);
  // A key holding text is the store's own warning (once per key); it reads the default.
  int v = store.get_int(s.key, s.fallback);
  if (in_range(s, v)) return v;
  warn_bad(s, v);
  return s.fallback;
}

bool set(World& world, Setting id, int value) {
  const SettingInfo& s = info(id);
  if (!in_range(s, value)) {
    log_warning("settings: ", value, " is not a value of \"", s.key, "\" (", s.min, "..", s.max, ")");
    return false;
  }
  PrefStore::Saved saved = progress::save(prefs(world), progress::setting(s.key, value));
  // Forgetting the old warning lets a later bad value under this key be reported again, even if it
  // is the same number as before.
  warned().erase(s.key);
  // The count moves whatever the save reported, so readers that compare it look again; the return
  // value alone tells whether the value was stored or is pending.
  ++g_version;
  return saved == PrefStore::Saved::Stored || saved == PrefStore::Saved::Pending;
}

void reset_all(World& world) {
  // The defaults are gathered into one change and saved with a single call, and the count moves
  // once for the whole reset, so followers refresh once and not once per setting.
  PrefChange change("the settings' defaults");
  for (const SettingInfo& s : kSettings) change.set(s.key, s.fallback);
  progress::save(prefs(world), change);
  for (const SettingInfo& s : kSettings) warned().erase(s.key);
  ++g_version;
}

uint64_t version() { return g_version; }

void note_change() { ++g_version; }

// The multiplier keeps the two counts apart: version 2 with revision 5 gives 2000011, version 5
// with revision 2 gives 5000017. A plain sum would give 7 for both. Callers should compare stamps
// for equality only, as unsigned arithmetic may wrap.
uint64_t stamp(World& world) { return g_version * 1000003u + prefs(world).revision(); }

// Finds the last cap not above `current`, then moves one place and stops at the ends: 60 goes up
// to 120 or down to 30, 144 stays at 144 going up, and 0 stays at 0 going down. A direction of 0
// returns the cap found.
int fps_cap_step(int current, int direction) {
  size_t at = 0;
  for (size_t i = 0; i < kFpsCaps.size(); ++i)
    if (kFpsCaps[i] <= current) at = i;
  if (direction > 0 && at + 1 < kFpsCaps.size()) ++at;
  if (direction < 0 && at > 0) --at;
  return kFpsCaps[at];
}

// The limit is inclusive: 2048 MB counts as small, 2049 does not.
bool small_device(World& world) {
  constexpr int kSmallDeviceMb = 2048;
  return device(world).system_memory_mb() <= kSmallDeviceMb;
}

// Replaces the whole set, so a flag left out of `overrides` goes back to false; it does not add to
// earlier flags.
void set_run_overrides(const RunOverrides& overrides) { g_overrides = overrides; }
const RunOverrides& run_overrides() { return g_overrides; }

}  // namespace tf::settings
