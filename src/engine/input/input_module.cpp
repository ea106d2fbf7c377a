/*
 * Turns raw input into a per-frame snapshot that game code queries. The push functions and the
 * backend's poll queue events, and on_platform_events applies them once a frame in order,
 * rebuilding the held sets, the one-frame down and up sets, the touches and a primary pointer that
 * stands for mouse or finger. The queries then read that snapshot without changing it, so answers
 * stay steady until the next frame or take_all_input. on_taps runs later in the frame, since it
 * picks objects from the touches that began in it. The console commands feed the same queues, so
 * scripted input takes the same path as a device.
 */
#include "engine/input/input_module.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <stdexcept>

#include "engine/core/log.h"
#include "engine/physics/raycast.h"
#include "engine/render/camera.h"
#include "engine/scene/commands.h"
#include "engine/scene/world.h"

namespace tf {

namespace {

// Keys that also hold a named button.
const char* button_for_key(std::string_view key) {
  // Compared with canonical names, so left and right variants are listed one by one.
  if (key == "space") return "Jump";
  if (key == "left ctrl" || key == "right ctrl") return "Fire1";
  if (key == "left alt" || key == "right alt") return "Fire2";
  if (key == "left shift" || key == "right shift") return "Fire3";
  if (key == "escape") return "Pause";
  if (key == "mouse0") return "Mouse0";
  if (key == "mouse1") return "Mouse1";
  if (key == "mouse2") return "Mouse2";
  return nullptr;
}

// An ended or cancelled touch stays in the list until the next begin_frame, so being in touches_
// does not mean the finger is still down.
bool is_live(const Touch& t) { return t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled; }

// Clamps each component on its own, not the length: (3, 0.5) becomes (1, 0.5), and a diagonal (1,
// 1) stays as it is.
Vec2 clamp_unit(Vec2 v) { return {clampf(v.x, -1, 1), clampf(v.y, -1, 1)}; }

// The console's input numbers: pointer and drag in virtual pixels (off the screen too, as a
// drag that leaves it), the stick (held at its rim beyond -1..1), wheel notches.
constexpr NumberRange kVirtualPixels{"virtual pixels", -10000, 10000};
constexpr NumberRange kStick{"a number", -10, 10};
constexpr NumberRange kNotches{"a number of notches", -100, 100};
// Touch-screen fingers (0 is the mouse's touch).
constexpr NumberRange kFingers{"a finger", 1, 9, true};

// Reads a[1] and a[2] within `range`; false with the refusal.
bool vec2_args(const CommandArgs& a, const NumberRange& range, Vec2& out, CommandResult& refusal) {
  // Callers check the argument count first, because a[1] and a[2] are read here. out is written
  // only once both numbers pass, so a refusal leaves it untouched.
  double v[2];
  if (!number_args(a, 1, 2, range, v, refusal)) return false;
  out = Vec2(static_cast<float>(v[0]), static_cast<float>(v[1]));
  return true;
}

}  // namespace

// Gives each key one spelling, so that the sets compare plain strings. A modifier without a side
// means the left one: "Ctrl" is lowered to "ctrl" and returned as "left ctrl". Names without an
// alias come back in lower case.
std::string canonical_key_name(std::string_view name) {
  std::string s;
  // The cast to unsigned char is needed: tolower is undefined for the negative values a plain char
  // can hold for non-ASCII bytes.
  for (char c : name) s += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (s == "`") return "backquote";
  if (s == "esc") return "escape";
  if (s == "enter") return "return";
  if (s == "ctrl") return "left ctrl";
  if (s == "shift") return "left shift";
  if (s == "alt") return "left alt";
  return s;
}

InputModule::InputModule(std::unique_ptr<InputBackend> backend)
    : backend_(std::move(backend)), picker_(&InputModule::pick_with_camera) {
  // Refused here, so the other methods can call the backend without a null check.
  if (!backend_) throw std::invalid_argument("the input module needs a backend");
}

InputModule::~InputModule() = default;

InputModule* InputModule::of(World& world) { return world.module<InputModule>(); }

// ---------------------------------------------------------------- feeding

void InputModule::push_touch(int finger_id, Vec2 screen_px, TouchPhase phase) {
  // Only queued: queries do not see the touch until the next on_platform_events. The position is
  // in screen pixels with y going up, as virtual_to_screen returns it.
  Event e{Event::TouchEv};
  e.finger = finger_id;
  e.v = screen_px;
  e.phase = phase;
  pending_.push_back(std::move(e));
}

void InputModule::push_key(std::string name, bool down) {
  Event e{Event::KeyEv};
  // Made canonical on the way in, so set_key and button_for_key can compare exact names.
  e.name = canonical_key_name(name);
  e.down = down;
  pending_.push_back(std::move(e));
}

void InputModule::push_text(std::string utf8) {
  Event e{Event::TextEv};
  e.name = std::move(utf8);
  pending_.push_back(std::move(e));
}

void InputModule::push_mouse_motion(Vec2 delta, Vec2 at) {
  // delta feeds the Mouse X and Mouse Y axes, while at moves the primary position as long as the
  // mouse has no touch of its own.
  Event e{Event::MotionEv};
  e.v = delta;
  e.at = at;
  pending_.push_back(std::move(e));
}

void InputModule::push_drag(Vec2 virtual_delta) {
  Event e{Event::MotionEv};
  e.v = virtual_delta;
  // The name marks a motion that is already in virtual pixels with y down. apply sums it apart
  // from real mouse motion, and it neither moves the pointer nor changes the last device.
  e.name = "drag";
  pending_.push_back(std::move(e));
}

void InputModule::push_button(std::string name, bool down) {
  Event e{Event::ButtonEv};
  // Button names are kept exactly as given, case included, unlike key names.
  e.name = std::move(name);
  e.down = down;
  pending_.push_back(std::move(e));
}

// Skips the event queue: the object waits in taps_ for the next on_taps.
void InputModule::push_tap(SceneObject* object) { taps_.emplace_back(object); }

void InputModule::set_text_input(bool on) { backend_->set_text_input(on); }

void InputModule::set_relative_mouse(bool on) {
  // Repeated calls with the same value stop here and do not reach the backend.
  if (on == relative_mouse_) return;
  relative_mouse_ = on;
  backend_->set_relative_mouse(on);
  // A left button held through the change would never see its release.
  if (!on && key("mouse0")) push_key("mouse0", false);
}

// Notches add up until on_platform_events moves them to wheel_, where they count for one frame.
void InputModule::push_wheel(float notches) { wheel_pending_ += notches; }

bool InputModule::any_input_down() const {
  // Counts new presses, not held ones: a key held since an earlier frame is no longer in
  // keys_down_. Fingers are checked separately because primary_down_ covers just one pointer.
  if (!keys_down_.empty() || !buttons_down_.empty() || primary_down_ || wheel_ != 0) return true;
  return std::any_of(touches_.begin(), touches_.end(), [](const Touch& t) { return t.new_this_frame; });
}

// ---------------------------------------------------------------- frame step 1

void InputModule::begin_frame() {
  // Touches that ended last frame were kept so that queries could see their final phase; now they
  // go. Live ones start again as Stationary with no movement, and the frame's events change that.
  std::erase_if(touches_, [](const Touch& t) { return !is_live(t); });
  for (auto& t : touches_) {
    t.phase = TouchPhase::Stationary;
    t.delta_position = Vec2(0);
    t.new_this_frame = false;
  }
  // Only the one-frame edges are cleared. keys_ and buttons_ carry over, since a held key need not
  // send another event.
  keys_down_.clear();
  keys_up_.clear();
  buttons_down_.clear();
  buttons_up_.clear();
  text_.clear();
  motion_ = Vec2(0);
  drag_ = Vec2(0);
}

void InputModule::on_platform_events(World& world) {
  // Kept for axis, which turns the right stick's rate into a distance for this frame.
  frame_dt_ = world.time().unscaled_delta_time;
  // Read before update_primary overwrites it; the comparison below gives the press and release
  // edges.
  bool was_held = primary_held_;
  begin_frame();
  backend_->poll(*this);
  // Taken after poll, so notches the backend has just pushed count in this frame.
  wheel_ = wheel_pending_;
  wheel_pending_ = 0;
  // Swap with a kept buffer so both keep their capacity between frames.
  std::vector<Event>& events = applying_;
  events.clear();
  events.swap(pending_);
  for (auto& e : deferred_) events.push_back(std::move(e));
  // Releases queued this frame (key taps) apply in the next one.
  deferred_ = std::move(next_frame_);
  // A tapped key shows the relay: its press is in pending_ and its release in next_frame_. This
  // frame applies the press and moves the release to deferred_; the next frame applies the
  // release. Without the extra stage both would land in one frame and the key would never read as
  // held.
  next_frame_.clear();
  for (const auto& e : events) apply(e);
  update_primary();
  Touch* primary = find_touch(primary_finger_);
  // The touch's own flags are checked besides the change in held state. A finger that lands and
  // lifts within one frame is never held, yet new_this_frame gives a press and its Ended phase
  // gives a release, both in the same frame.
  primary_down_ = (primary && primary->new_this_frame) || (!was_held && primary_held_);
  primary_up_ = (primary && !is_live(*primary)) || (was_held && !primary_held_);
  if (primary_down_ && primary) primary_press_ = primary->position;
}

void InputModule::apply(const Event& e) {
  switch (e.kind) {
    case Event::TouchEv:
      if (e.phase == TouchPhase::Began) note_device(e.finger == 0 ? InputDevice::Mouse : InputDevice::Touch);
      apply_touch(e);
      break;
    case Event::KeyEv:
      if (e.down) note_device(e.name.starts_with("mouse") ? InputDevice::Mouse : InputDevice::Keyboard);
      set_key(e.name, e.down);
      break;
    case Event::TextEv: text_ += e.name; break;
    case Event::MotionEv:
      if (e.name == "drag") {
        drag_ += e.v;
      } else {
        motion_ += e.v;
        // Small movements of length 2 or less still turn the view but do not make the mouse the
        // last device, so a nudged mouse does not take over from a gamepad.
        if (glm::length(e.v) > 2) note_device(InputDevice::Mouse);
        // While the mouse has a touch, update_primary takes the position from that touch instead.
        if (!find_touch(0)) primary_position_ = e.at;
      }
      break;
    case Event::ButtonEv:
      // Backends push named buttons for gamepads only (keys hold theirs through set_key).
      if (e.down) note_device(InputDevice::Gamepad);
      set_named_button(e.name, e.down);
      break;
  }
}

void InputModule::note_device(InputDevice device) {
  // The counter rises only when the device really changes, so a caller can compare it with a
  // remembered value to notice a switch.
  if (device == last_device_) return;
  last_device_ = device;
  ++device_changes_;
}

const char* input_device_name(InputDevice device) {
  switch (device) {
    case InputDevice::Keyboard: return "keyboard";
    case InputDevice::Touch: return "touch";
    case InputDevice::Gamepad: return "gamepad";
    case InputDevice::Mouse: break;
  }
  return "mouse";
}

void InputModule::apply_touch(const Event& e) {
  Touch* t = find_touch(e.finger);
  if (e.phase == TouchPhase::Began) {
    if (!t || !is_live(*t)) {
      // The finger came down again before its ended touch was cleared. The old entry goes first,
      // so a finger id appears only once; t is dangling from here on and is not used again.
      if (t) std::erase_if(touches_, [&](const Touch& x) { return x.finger_id == e.finger; });
      Touch n;
      n.finger_id = e.finger;
      n.position = n.start_position = e.v;
      n.phase = TouchPhase::Began;
      n.new_this_frame = true;
      touches_.push_back(n);
      return;
    }
  }
  if (!t) return;  // a move or release of a touch we never saw go down
  // Adds up over the frame: moves from x 10 to 14 and then to 20 give a delta of 10. It must be
  // worked out before position is overwritten.
  t->delta_position += e.v - t->position;
  t->position = e.v;
  // A touch that began this frame keeps the Began phase even if it also moved, so the press is not
  // hidden. A second Began for a live finger is treated as a move.
  if (e.phase == TouchPhase::Ended || e.phase == TouchPhase::Canceled) t->phase = e.phase;
  else if (t->phase != TouchPhase::Began) t->phase = TouchPhase::Moved;
}

void InputModule::update_primary() {
  // The mouse's touch comes first, then the oldest finger still listed. With neither, the finger
  // is -1 and the last position is kept.
  Touch* p = find_touch(0);
  if (!p && !touches_.empty()) p = &touches_.front();
  primary_finger_ = p ? p->finger_id : -1;
  primary_held_ = p && is_live(*p);
  if (p) primary_position_ = p->position;
}

Touch* InputModule::find_touch(int finger_id) {
  for (auto& t : touches_)
    if (t.finger_id == finger_id) return &t;
  return nullptr;
}

void InputModule::set_state(std::set<std::string, std::less<>>& held, std::set<std::string, std::less<>>& down,
                            std::set<std::string, std::less<>>& up, const std::string& name, bool is_down) {
  // Edges are recorded only on a real change, so a repeated down event gives no second press and a
  // stray up gives no release. A press and release in one frame leave the name in both down and up
  // but not in held.
  bool was = held.count(name) != 0;
  if (is_down && !was) {
    held.insert(name);
    down.insert(name);
  } else if (!is_down && was) {
    held.erase(name);
    up.insert(name);
  }
}

void InputModule::set_key(const std::string& name, bool down) {
  set_state(keys_, keys_down_, keys_up_, name, down);
  // The button goes through the same edge logic, so a key press also shows up in button_down under
  // the button's name.
  if (const char* b = button_for_key(name)) set_named_button(b, down);
}

void InputModule::set_named_button(const std::string& name, bool down) {
  set_state(buttons_, buttons_down_, buttons_up_, name, down);
}

// ---------------------------------------------------------------- queries

bool InputModule::key(std::string_view name) const { return keys_.count(name) != 0; }
// Names are compared as given, not made canonical: ask for "escape", not "esc".
bool InputModule::key_down(std::string_view name) const { return keys_down_.count(name) != 0; }
bool InputModule::key_up(std::string_view name) const { return keys_up_.count(name) != 0; }
bool InputModule::button(std::string_view name) const { return buttons_.count(name) != 0; }
bool InputModule::button_down(std::string_view name) const { return buttons_down_.count(name) != 0; }
bool InputModule::button_up(std::string_view name) const { return buttons_up_.count(name) != 0; }

bool InputModule::mouse_button(int i) const {
  // Button 0 is the primary pointer, so a finger counts as well as the mouse. Any index other than
  // 0 or 1 reads as Mouse2.
  return i == 0 ? primary_held_ : button(i == 1 ? "Mouse1" : "Mouse2");
}
bool InputModule::mouse_button_down(int i) const {
  return i == 0 ? primary_down_ : button_down(i == 1 ? "Mouse1" : "Mouse2");
}
bool InputModule::mouse_button_up(int i) const {
  return i == 0 ? primary_up_ : button_up(i == 1 ? "Mouse1" : "Mouse2");
}

Vec2 InputModule::move_vector() const {
  auto either = [this](const std::array<std::string, 2>& names) {
    return (!names[0].empty() && key(names[0])) || (!names[1].empty() && key(names[1]));
  };
  // Opposite keys cancel out: left and right together give 0.
  Vec2 keys{0};
  if (either(move_keys_.left)) keys.x -= 1;
  if (either(move_keys_.right)) keys.x += 1;
  if (either(move_keys_.up)) keys.y += 1;
  if (either(move_keys_.down)) keys.y -= 1;
  // The strongest source wins, so a resting stick does not dampen the keys.
  Vec2 best = keys;
  // The longest vector replaces the others rather than adding to them. Keys held diagonally give
  // (1, 1), length about 1.41, and beat a stick at (1, 0); on a tie the keys stay.
  for (Vec2 v : {left_stick_, console_stick_})
    if (glm::length(v) > glm::length(best)) best = v;
  return clamp_unit(best);
}

float InputModule::axis(std::string_view name) const {
  const Screen* screen = world_ ? &world_->screen() : nullptr;
  // Scales screen pixels to virtual ones, so a drag across the same share of the screen turns
  // equally at any resolution. With 1280 virtual pixels on a screen 2560 wide, 10 pixels count as
  // 5. The max avoids dividing by zero.
  float sx = screen ? static_cast<float>(Screen::kVirtualWidth) / std::max(1, screen->width) : 1.f;
  float sy = screen ? static_cast<float>(Screen::kVirtualHeight) / std::max(1, screen->height) : 1.f;
  float half = screen ? screen->width * 0.5f : Screen::kVirtualWidth * 0.5f;
  if (name == "Mouse X" || name == "Mouse Y") {
    bool x = name == "Mouse X";
    float v = 0;
    for (const auto& t : touches_) {
      // Only uncaptured touches that started in the right half turn the view. The start decides,
      // so a drag that crosses the middle keeps its role.
      if (t.captured || t.start_position.x < half) continue;
      v += x ? t.delta_position.x * sx : t.delta_position.y * sy;
    }
    const Touch* mouse = nullptr;
    for (const auto& t : touches_)
      if (t.finger_id == 0) mouse = &t;
    // With the mouse's touch down, its delta already covers the movement, and adding motion_ would
    // count it twice.
    if (!mouse) v += x ? motion_.x * sx : motion_.y * sy;
    v *= drag_scale_;
    // Console drags have y down while touch positions have y up, hence the minus sign.
    v += x ? drag_.x * drag_scale_ : -drag_.y * drag_scale_;
    // A full right stick turns like a drag of 600 virtual pixels a second.
    v += (x ? right_stick_.x : right_stick_.y) * 600.f * drag_scale_ * frame_dt_;
    // Inversion comes last, so it applies alike to touch, mouse, drag and stick.
    return !x && invert_y_ ? -v : v;
  }
  if (name == "Horizontal") return move_vector().x;
  if (name == "Vertical") return move_vector().y;
  return 0;
}

Vec2 InputModule::virtual_to_screen(Vec2 v) const {
  Screen s = world_ ? world_->screen() : Screen{};
  Vec2 p = s.from_virtual(v);
  // Virtual coordinates start at the top left and screen ones at the bottom left, so y is flipped:
  // on a screen 720 high, a scaled y of 100 becomes 620.
  return {p.x, static_cast<float>(s.height) - p.y};
}

Vec2 InputModule::screen_to_virtual(Vec2 p) const {
  Screen s = world_ ? world_->screen() : Screen{};
  // The inverse order of virtual_to_screen: flip y first, then scale.
  return s.to_virtual({p.x, static_cast<float>(s.height) - p.y});
}

// ---------------------------------------------------------------- frame step 4: taps

SceneObject* InputModule::pick_with_camera(World& world, Vec2 screen_px) {
  Camera* camera = Camera::current(world);
  if (!camera) return nullptr;
  RaycastHit hit;
  if (!raycast(world, camera->screen_point_to_ray(screen_px), hit, kInfinity, kDefaultRaycastLayers, TriggerHits::Default))
    return nullptr;
  return hit.object;
}

// Forgets all held state without reporting releases: nothing is added to keys_up_ or buttons_up_.
// A later up event for a forgotten key, or a move of a forgotten touch, is ignored because
// set_state and apply_touch find nothing to change. Events still queued are not dropped and apply
// in the next on_platform_events.
void InputModule::take_all_input() {
  touches_.clear();
  keys_.clear();
  keys_down_.clear();
  keys_up_.clear();
  buttons_.clear();
  buttons_down_.clear();
  buttons_up_.clear();
  key_buttons_.clear();
  text_.clear();
  motion_ = drag_ = left_stick_ = right_stick_ = console_stick_ = Vec2(0);
  primary_held_ = primary_down_ = primary_up_ = false;
  primary_finger_ = -1;
  taps_.clear();
}

void InputModule::on_taps(World& world) {
  std::vector<Ref<SceneObject>>& tapped = taps_work_;  // kept: taps reuse its memory
  tapped.clear();
  // Emptying taps_ first means a tap pushed from inside an on_tap hook waits for the next tap step
  // instead of changing the list being walked.
  tapped.swap(taps_);
  if (picker_)
    for (const auto& t : touches_)
      if (t.new_this_frame)
        if (SceneObject* o = picker_(world, t.position)) tapped.emplace_back(o);
  for (auto& ref : tapped) {
    SceneObject* obj = ref.get();
    // Checked just before each delivery, because the hook of an earlier tap may have destroyed or
    // deactivated this object.
    if (!obj || !obj->active_in_hierarchy() || obj->is_destroy_marked()) continue;
    // Hooks may add or remove components: go by index over a fixed count.
    size_t n = obj->components().size();
    // n keeps components added by a hook from getting this tap; the second test stops the loop if
    // hooks have removed some.
    for (size_t i = 0; i < n && i < obj->components().size(); ++i) {
      Component* c = obj->components()[i].get();
      if (!c->is_active_and_enabled()) continue;
      world.guarded(c, "on_tap", [c] { c->on_tap(); });
    }
  }
}

// ---------------------------------------------------------------- console

void InputModule::register_commands(CommandHost& console) {
  using Args = CommandArgs;
  using Result = CommandResult;
  console.add("key", "key K down|up|tap: press or release a key (tap: down now, up next frame)", [this](CommandHost&, const Args& a) {
    if (a.size() != 3) return Result::fail("usage: key K down|up|tap");
    std::string k = canonical_key_name(a[1]);
    if (a[2] == "down" || a[2] == "up") {
      push_key(k, a[2] == "down");
    } else if (a[2] == "tap") {
      push_key(k, true);
      Event up{Event::KeyEv};
      up.name = k;
      up.down = false;
      // Goes past pending_, so the release is applied one frame after the press.
      next_frame_.push_back(std::move(up));
    } else {
      return Result::fail("key: expected down, up or tap, got '" + a[2] + "'");
    }
    return Result{};
  });
  console.add("pointer", "pointer X Y down|move|up: the mouse as a touch, at virtual 1280x720 pixels (origin top-left; X, Y " +
                             range_text(kVirtualPixels) + ")",
              [this](CommandHost&, const Args& a) {
    Vec2 v;
    Result refusal;
    if (a.size() != 4) return Result::fail("usage: pointer X Y down|move|up");
    if (!vec2_args(a, kVirtualPixels, v, refusal)) return refusal;
    TouchPhase phase;
    if (a[3] == "down") phase = TouchPhase::Began;
    else if (a[3] == "move") phase = TouchPhase::Moved;
    else if (a[3] == "up") phase = TouchPhase::Ended;
    else return Result::fail("pointer: expected down, move or up, got '" + a[3] + "'");
    Vec2 p = virtual_to_screen(v);
    push_touch(0, p, phase);
    // With no button down, the touch move above is ignored, so this event is what moves the
    // hovering pointer. Its zero delta adds nothing to the view axes and does not change the last
    // device.
    if (phase == TouchPhase::Moved) push_mouse_motion(Vec2(0), p);
    return Result{};
  });
  console.add("finger", "finger N X Y down|move|up: touch finger N (N " + range_text(kFingers) +
                            ") at virtual 1280x720 pixels, as a touch screen does (X, Y " + range_text(kVirtualPixels) + ")",
              [this](CommandHost&, const Args& a) {
    double n[3];
    Result refusal;
    if (a.size() != 5) return Result::fail("usage: finger N X Y down|move|up");
    // Two calls because the ranges differ: the first fills n[0] with the finger, the second n[1]
    // and n[2] with the position.
    if (!number_args(a, 1, 1, kFingers, n, refusal) || !number_args(a, 2, 2, kVirtualPixels, n + 1, refusal))
      return refusal;
    TouchPhase phase;
    if (a[4] == "down") phase = TouchPhase::Began;
    else if (a[4] == "move") phase = TouchPhase::Moved;
    else if (a[4] == "up") phase = TouchPhase::Ended;
    else return Result::fail("finger: expected down, move or up, got '" + a[4] + "'");
    push_touch(static_cast<int>(n[0]), virtual_to_screen({static_cast<float>(n[1]), static_cast<float>(n[2])}), phase);
    return Result{};
  });
  console.add("input-device", "input-device: the device of the last input (mouse, keyboard, touch or gamepad)",
              [this](CommandHost& c, const Args& a) {
    if (a.size() != 1) return Result::fail("usage: input-device");
    c.print(std::string("input device ") + input_device_name(last_device_));
    return Result{};
  });
  console.add("tap", "tap SEL: send the tap notification to the object's components next tap step", [this](CommandHost& c, const Args& a) {
    if (a.size() != 2) return Result::fail("usage: tap SEL");
    std::string error;
    SceneObject* o = c.object_arg(a[1], error);
    // A selector that gives no object is refused with the text object_arg left in error.
    if (!o) return Result::fail(error);
    push_tap(o);
    return Result{};
  });
  console.add("joystick", "joystick H V: hold the on-screen joystick at H,V (each -1..1, held at the rim beyond; H, V " +
                              range_text(kStick) + "; 0 0 lets go)",
              [this](CommandHost&, const Args& a) {
    Vec2 v;
    Result refusal;
    if (a.size() != 3) return Result::fail("usage: joystick H V");
    if (!vec2_args(a, kStick, v, refusal)) return refusal;
    // Unlike a drag or the wheel, the stick is not cleared each frame: it holds until another
    // joystick command or take_all_input.
    set_console_stick(clamp_unit(v));
    return Result{};
  });
  console.add("wheel", "wheel N: turn the mouse wheel N notches (positive away) for the next frame (N " + range_text(kNotches) + ")",
              [this](CommandHost&, const Args& a) {
    double n;
    Result refusal;
    if (a.size() != 2) return Result::fail("usage: wheel N");
    if (!number_args(a, 1, 1, kNotches, &n, refusal)) return refusal;
    push_wheel(static_cast<float>(n));
    return Result{};
  });
  console.add("drag", "drag DX DY: drag by virtual pixels (x right, y down) for the next frame's Mouse X / Mouse Y (DX, DY " +
                          range_text(kVirtualPixels) + ")",
              [this](CommandHost&, const Args& a) {
    Vec2 v;
    Result refusal;
    if (a.size() != 3) return Result::fail("usage: drag DX DY");
    if (!vec2_args(a, kVirtualPixels, v, refusal)) return refusal;
    push_drag(v);
    return Result{};
  });
}

}  // namespace tf
