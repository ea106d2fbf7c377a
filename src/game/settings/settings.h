#pragma once
// The player's settings: each one a preference-store key with a default and a range, read where
// it is used through get(), written through set(), which stores it and counts a change so that
// what applies it (audio buses, controls, the HUD, the window) refreshes at once.
//
// A missing key reads its default. A stored value outside its range, or of another kind (text
// where a number belongs), reads the default with one warning naming the key, until the key is
// written again. The interface switches "Sound" (music) and "Click" (interface sounds) are not
// here: they keep their own rule (0 on, 1 off, any other value leaves them as they were), in the
// menu's code and in apply_engine_settings, which closes the music and interface buses with them.
#include <cstdint>
#include <span>
#include <string_view>

namespace tf {

class World;

namespace settings {

// Every setting, in the order the settings screen lists them within each page.
enum class Setting : uint8_t {
  // Sound page (0-100)
  MasterVolume,
  MusicVolume,
  EffectsVolume,
  InterfaceVolume,
  // Controls page
  LookSensitivity,    // 10-300 (percent of the default turret turn per mouse or drag unit)
  InvertLook,         // 0/1
  CameraFollowsHull,  // 0 = the camera follows the turret (default), 1 = the hull
  JoystickSize,       // 50-200 (percent)
  JoystickDeadZone,   // 0-50 (percent of the joystick's radius)
  FloatingJoystick,   // 0 = fixed, 1 = appears where the thumb lands
  LeftHanded,         // 0/1: joystick and buttons mirrored
  // Gamepad page
  Vibration,  // 0/1, default 1
  // Graphics page
  Quality,          // 0 = low, 1 = medium, 2 = high (the menu's LITE/FULL row is low/high)
  ResolutionScale,  // 50-100 (percent of the window's pixels the 3D view is drawn at)
  Fullscreen,       // 0/1
  FpsCap,           // 0 (none), 30, 60, 120, 144
  ShowFps,          // 0/1: the frame-rate label
  SampleAds,        // 0/1, default 1: the simulated networks show their sample ads (0: "no fill")
  // Accessibility page
  UiScale,             // 100-200 (percent)
  ColourBlindMarkers,  // 0/1: markers differ by shape and pattern, not hue alone
  ReducedShake,        // 0/1
  Captions,            // 0/1, default 1: captions for radio chatter
  ToggleFire,          // 0 = hold to fire (default), 1 = a press starts firing, the next stops it
  Count
};

// The settings screen's pages, in order.
enum class Page : uint8_t { Sound, Controls, Keys, Gamepad, Graphics, Accessibility, Count };

struct SettingInfo {
  Setting id;
  const char* key;    // the preference key ("MasterVolume", ...)
  const char* label;  // the screen's label ("Master volume")
  Page page;
  int min, max, fallback;  // range and default
  int step;                // what one press of a slider's arrows changes
  bool is_switch;          // 0/1, shown as a switch
};

// Every setting, indexed by Setting.
std::span<const SettingInfo> all();
const SettingInfo& info(Setting id);

// The value the game uses: the stored one when valid, else the default (one warning per key
// for a bad stored value). Without a store, the default.
int get(World& world, Setting id);
// Stores `value` (refused with one warning when outside the range: false) and counts a change.
bool set(World& world, Setting id, int value);
// Stores every setting's default (the screen's "Reset"), except key bindings.
void reset_all(World& world);
// Counts changes made through set(), reset_all() and the bindings: what applies a setting keeps
// the count it last saw and reads again when it moved.
uint64_t version();

// Counts a change made another way (a key binding): the same count as version().
void note_change();
// version() together with the store's own count of changes, so that a value written straight
// into the store (the console's `pref set`) is seen too. What re-reads settings each frame
// compares this.
uint64_t stamp(World& world);
// The frame cap one step above (direction 1) or below (-1) `current`, among 0, 30, 60, 120, 144.
int fps_cap_step(int current, int direction);

// What the command line fixed for this run: those settings are not applied (the stored values
// stay as they are and apply at the next start without the option).
struct RunOverrides {
  bool quality = false;     // --quality
  bool window = false;      // --window or --fullscreen: the window's size and mode
  bool fps_cap = false;     // --fps-cap
  bool mute = false;        // --mute
};
void set_run_overrides(const RunOverrides& overrides);
// True on a device of 2048 MB or less: such a run draws at the low preset whatever is stored
// (the stored preset is kept for a larger device).
bool small_device(World& world);
const RunOverrides& run_overrides();

// Applies what the engine holds for the whole process (bus volumes, the window's size, scale,
// frame cap and fullscreen, the UI scale): called at start and after each change. Safe without
// a window or audio.
void apply_engine_settings(World& world);
// apply_engine_settings() when stamp() moved since the last apply (the app calls it each frame).
void refresh_engine_settings(World& world);

}  // namespace settings
}  // namespace tf
