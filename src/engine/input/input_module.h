#pragma once
// InputModule: touches (real ones and the mouse as a touch), the primary pointer, keys, named
// buttons, the drag axes "Mouse X" / "Mouse Y", gamepad sticks, text entry, and the tap
// notification (ray from the current camera through each new touch to a collider -> on_tap on
// that object's components).
//
// Screen positions are pixels of World::screen() with the origin at the bottom-left (y up), as
// cameras take them. The console speaks virtual 1280x720 pixels with the origin at the top-left,
// like the widget layout.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/math.h"
#include "engine/input/input_backend.h"
#include "engine/scene/module.h"
#include "engine/scene/ref.h"
#include "engine/scene/scene_object.h"

namespace tf {


enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

// Where the last input came from: on-screen controls show for touch only, and hints name the
// controls of the device in use.
enum class InputDevice : uint8_t { Mouse, Keyboard, Touch, Gamepad };
// "mouse", "keyboard", "touch" or "gamepad".
const char* input_device_name(InputDevice device);

// The keys that drive the stick (move_vector), up to two per direction; "" for none.
struct MoveKeys {
  std::array<std::string, 2> left{"a", "left"}, right{"d", "right"}, up{"w", "up"}, down{"s", "down"};
};

struct Touch {
  int finger_id = 0;         // 0 is the mouse
  Vec2 position{0};          // screen pixels, origin bottom-left
  Vec2 delta_position{0};    // since last frame
  Vec2 start_position{0};
  TouchPhase phase = TouchPhase::Began;
  // A widget took this touch (it does not drive the drag axes).
  bool captured = false;
  // It went down this frame (also when it went up again in the same frame).
  bool new_this_frame = false;
};

class InputModule : public EngineModule {
 public:
  explicit InputModule(std::unique_ptr<InputBackend> backend);
  ~InputModule() override;
  const char* name() const override { return "input"; }
  void on_attach(World& world) override { world_ = &world; }
  World* world() const { return world_; }
  void on_platform_events(World& world) override;
  void on_taps(World& world) override;
  void register_commands(CommandHost& console) override;

  static InputModule* of(World& world);

  // ---- touches and the pointer
  size_t touch_count() const { return touches_.size(); }
  const Touch& touch(size_t i) const { return touches_.at(i); }
  const std::vector<Touch>& touches() const { return touches_; }
  Touch* find_touch(int finger_id);
  // A widget took this touch: it no longer drives the drag axes.
  void set_captured(int finger_id) {
    if (Touch* t = find_touch(finger_id)) t->captured = true;
  }
  // The primary pointer (the mouse, or the first touch) is held / went down / up this frame.
  bool pointer_held() const { return primary_held_; }
  bool pointer_down() const { return primary_down_; }
  bool pointer_up() const { return primary_up_; }
  // Where it is (screen pixels, origin bottom-left), and where the current press began.
  Vec2 pointer_position() const { return primary_position_; }
  Vec2 pointer_press_position() const { return primary_press_; }

  // ---- pointer buttons: 0 the primary pointer, 1 the secondary (right) and 2 the middle mouse
  // button (keys "mouse1", "mouse2" and named buttons "Mouse1", "Mouse2")
  bool mouse_button(int i) const;
  bool mouse_button_down(int i) const;
  bool mouse_button_up(int i) const;
  // ---- keys, by lower-case name ("w", "space", "left", "escape", "backquote", "return")
  bool key(std::string_view name) const;
  bool key_down(std::string_view name) const;
  bool key_up(std::string_view name) const;
  // Every key (and mouse button, "mouse0".."mouse2") that went down this frame.
  const std::set<std::string, std::less<>>& keys_down_now() const { return keys_down_; }
  // Game controllers plugged in now.
  int connected_gamepads() const { return backend_->connected_gamepads(); }
  // ---- named buttons ("Fire1", "Fire2", "Fire3", "Jump", "Pause", the shoulders
  // "PreviousItem", "NextItem", the triggers "LeftTrigger", "RightTrigger", and "Mouse0" in
  // relative mouse mode), fed by keys and gamepads
  bool button(std::string_view name) const;
  bool button_down(std::string_view name) const;
  bool button_up(std::string_view name) const;
  // ---- axes: "Mouse X", "Mouse Y" (drags, mouse motion, right stick), "Horizontal",
  // "Vertical" (keys and left stick); 0 for unknown names.
  float axis(std::string_view name) const;
  // The keyboard, gamepad and console stick for joysticks, each axis -1..1.
  Vec2 move_vector() const;
  // The keys move_vector reads (the player's bindings; WASD and the arrows by default).
  void set_move_keys(MoveKeys keys) { move_keys_ = std::move(keys); }
  const MoveKeys& move_keys() const { return move_keys_; }
  // "Mouse Y" runs the other way (the player's inverted look).
  void set_invert_look_y(bool on) { invert_y_ = on; }
  bool invert_look_y() const { return invert_y_; }

  // ---- the device of the last input: a touch (not the mouse's), a key, the mouse (its buttons,
  // motion or its touch), a gamepad's button or a stick pushed past a third of its throw
  InputDevice last_device() const { return last_device_; }
  // Counts changes of last_device(), so a reader can skip quiet frames.
  uint64_t device_changes() const { return device_changes_; }
  // Text typed this frame (UTF-8).
  const std::string& text_typed() const { return text_; }
  void set_text_input(bool on);

  // ---- feeding input (backends and the console); applied at the next frame step 1
  void push_touch(int finger_id, Vec2 screen_px, TouchPhase phase);
  void push_key(std::string name, bool down);
  void push_text(std::string utf8);
  // The mouse moved by a delta to `at` (screen pixels), button held or not.
  void push_mouse_motion(Vec2 screen_px_delta, Vec2 at);
  // A console drag of virtual pixels (x right, y down), for the drag axes of the next frame.
  void push_drag(Vec2 virtual_delta);
  void push_button(std::string name, bool down);
  void set_left_stick(Vec2 v) {
    left_stick_ = v;
    if (glm::length(v) > kStickDevice) note_device(InputDevice::Gamepad);
  }
  void set_right_stick(Vec2 v) {
    right_stick_ = v;
    if (glm::length(v) > kStickDevice) note_device(InputDevice::Gamepad);
  }
  // A stick pushed past this share of its throw counts as the gamepad in use.
  static constexpr float kStickDevice = 0.33f;
  // The console's stick (`joystick H V`); 0,0 releases it.
  void set_console_stick(Vec2 v) { console_stick_ = v; }
  // Queues a tap notification for an object (console `tap`).
  void push_tap(SceneObject* object);
  // Something above the game (a full-screen ad) took this frame's input: from now until the next
  // frame, no touch, key, button, axis, stick, text or tap is left for anyone else. Called
  // in frame step 1 after this module's own step.
  void take_all_input();

  // What a touch at a screen point hits: the current camera's ray to a collider. Replaceable,
  // so tests can pick without a renderer or physics.
  using TapPicker = std::function<SceneObject*(World&, Vec2 screen_px)>;
  void set_tap_picker(TapPicker picker) { picker_ = std::move(picker); }
  static SceneObject* pick_with_camera(World& world, Vec2 screen_px);

  // Virtual 1280x720 (top-left origin) to screen pixels (bottom-left origin), and back.
  Vec2 virtual_to_screen(Vec2 v) const;
  Vec2 screen_to_virtual(Vec2 p) const;

  // Units of "Mouse X" per virtual pixel of drag (the default of drag_scale()).
  static constexpr float kDragScale = 0.1f;
  // Units of the drag axes per virtual pixel of drag or mouse motion; a scene may change it
  // while it runs and set it back after.
  float drag_scale() const { return drag_scale_; }
  void set_drag_scale(float units_per_pixel) { drag_scale_ = units_per_pixel; }

  // ---- relative mouse mode: the pointer is hidden and held in the window, its motion still
  // feeds the drag axes, and the left button is the key "mouse0" (no touch, no widget press).
  void set_relative_mouse(bool on);
  bool relative_mouse() const { return relative_mouse_; }

  // True while another layer (the in-game console) takes the keyboard.
  bool keyboard_taken() const { return backend_->keyboard_taken(); }
  // Shakes the gamepads that can (see InputBackend::rumble); false when none did.
  bool rumble(float low, float high, float seconds) {
    return backend_->rumble(low, high, static_cast<int>(seconds * 1000.f));
  }
  InputBackend& backend() { return *backend_; }
  // Something went down this frame: a key, a named button, the pointer, a touch or the wheel.
  bool any_input_down() const;
  // A key or named button went down or up this frame, or the wheel turned (cheap: callers
  // that only react to those can skip their lookups on quiet frames).
  bool any_key_or_button_change() const {
    return !keys_down_.empty() || !keys_up_.empty() || !buttons_down_.empty() || !buttons_up_.empty() || wheel_ != 0;
  }

  // ---- the mouse wheel: notches turned this frame (positive away from the player)
  float wheel() const { return wheel_; }
  void push_wheel(float notches);

 private:
  struct Event {
    enum Kind { TouchEv, KeyEv, TextEv, MotionEv, ButtonEv } kind;
    explicit Event(Kind k) : kind(k) {}
    int finger = 0;
    Vec2 v{0};
    Vec2 at{0};
    TouchPhase phase = TouchPhase::Began;
    std::string name;
    bool down = false;
  };
  void begin_frame();
  void apply(const Event& e);
  void apply_touch(const Event& e);
  void set_key(const std::string& name, bool down);
  void set_named_button(const std::string& name, bool down);
  void update_primary();
  void note_device(InputDevice device);
  static void set_state(std::set<std::string, std::less<>>& held, std::set<std::string, std::less<>>& down,
                        std::set<std::string, std::less<>>& up, const std::string& name, bool is_down);

  World* world_ = nullptr;
  std::unique_ptr<InputBackend> backend_;
  std::vector<Event> pending_;
  std::vector<Event> applying_;
  std::vector<Event> next_frame_;  // key taps release one frame later
  std::vector<Event> deferred_;
  std::vector<Touch> touches_;
  std::set<std::string, std::less<>> keys_, keys_down_, keys_up_;
  std::set<std::string, std::less<>> buttons_, buttons_down_, buttons_up_;
  std::set<std::string, std::less<>> key_buttons_;  // buttons held through keys
  std::string text_;
  Vec2 motion_{0};        // mouse motion this frame, screen px
  Vec2 drag_{0};          // console drags this frame, virtual px
  Vec2 left_stick_{0}, right_stick_{0}, console_stick_{0};
  bool primary_held_ = false, primary_down_ = false, primary_up_ = false;
  int primary_finger_ = -1;
  Vec2 primary_position_{0}, primary_press_{0};
  std::vector<Ref<SceneObject>> taps_;
  std::vector<Ref<SceneObject>> taps_work_;
  TapPicker picker_;
  float frame_dt_ = 0;
  float drag_scale_ = kDragScale;
  bool relative_mouse_ = false;
  float wheel_ = 0, wheel_pending_ = 0;
  MoveKeys move_keys_;
  bool invert_y_ = false;
  InputDevice last_device_ = InputDevice::Mouse;
  uint64_t device_changes_ = 0;
};

// The canonical name of a key as the console and game code write it ("Left Ctrl" -> "left ctrl",
// "`" -> "backquote", "esc" -> "escape", "enter" -> "return").
std::string canonical_key_name(std::string_view name);

}  // namespace tf
