/*
 * Turns SDL events into calls on the InputModule. The listener set up at construction only copies
 * each event into queue_; poll() later drains that queue through handle(), so input reaches the
 * game at one point. Keys, buttons, touches and text are pushed one by one, while stick positions
 * are gathered in left_ and right_ and sent once after the last event. Pointer positions pass
 * through to_screen(), which scales them and turns y to run upwards.
 */
#include "engine/backends/sdl_gl/sdl_input.h"

#include <imgui.h>

#include <algorithm>

#include "engine/backends/sdl_gl/sdl_events.h"
#include "engine/core/log.h"
#include "engine/input/input_module.h"
#include "engine/scene/world.h"

namespace tf {

namespace {

// The pointer is over an ImGui window (the console): presses there are not the game's.
bool mouse_taken() { return ImGui::GetCurrentContext() && ImGui::GetIO().WantCaptureMouse; }

// Sint16 reaches -32768, which divided by 32767 falls just below -1; the clamp brings it back into
// range.
float stick(Sint16 v) { return std::clamp(v / 32767.f, -1.f, 1.f); }

// Resting sticks drift a little; below this radius they read 0.
Vec2 rest(float x, float y) {
  Vec2 v{x, y};
  // The radius is taken over both axes together: (0.08, 0.08) has length 0.113 and reads 0, while
  // (0.1, 0.1) has length 0.141 and passes unchanged, without rescaling.
  return glm::length(v) < 0.12f ? Vec2(0) : v;
}

// Buttons without a name here give nullptr, and handle() drops them.
const char* controller_button_name(Uint8 b) {
  switch (b) {
    case SDL_CONTROLLER_BUTTON_A: return "Fire1";
    case SDL_CONTROLLER_BUTTON_B: return "Fire2";
    case SDL_CONTROLLER_BUTTON_X: return "Fire3";
    case SDL_CONTROLLER_BUTTON_Y: return "Jump";
    case SDL_CONTROLLER_BUTTON_START: return "Pause";
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return "PreviousItem";
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return "NextItem";
    default: return nullptr;
  }
}

}  // namespace

SdlInput::SdlInput() {
  listener_ = add_sdl_event_listener([this](const SDL_Event& e) { queue_.push_back(e); });
  // Devices already plugged in arrive as "added" events once the subsystem starts.
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0) controller_subsystem_ = true;
  else log_warning("input: game controllers unavailable (", SDL_GetError(), ")");
}

SdlInput::~SdlInput() {
  // The listener holds this, so it goes first; the pads are closed while their subsystem is still
  // running.
  remove_sdl_event_listener(listener_);
  for (auto& [id, c] : controllers_) SDL_GameControllerClose(c);
  if (controller_subsystem_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

// Strengths are clamped to 0..1 and spread over 0..65535, so 0.5 becomes 32767. The SDL call
// stands left of the || so that each pad is driven even after an earlier one has accepted; the
// result is true when at least one did.
bool SdlInput::rumble(float low, float high, int ms) {
  auto motor = [](float v) { return static_cast<Uint16>(std::clamp(v, 0.f, 1.f) * 65535.f); };
  bool any = false;
  // A pad without motors answers -1: nothing to do for it.
  for (auto& [id, c] : controllers_)
    any = SDL_GameControllerRumble(c, motor(low), motor(high), static_cast<Uint32>(std::max(ms, 0))) == 0 || any;
  return any;
}

void SdlInput::set_text_input(bool on) {
  if (on) SDL_StartTextInput();
  else SDL_StopTextInput();
}

void SdlInput::set_relative_mouse(bool on) {
  // Set whatever SDL answers: handle() goes by this flag when it chooses between a key and a
  // touch.
  relative_ = on;
  if (SDL_WasInit(SDL_INIT_VIDEO) && SDL_SetRelativeMouseMode(on ? SDL_TRUE : SDL_FALSE) != 0 && on)
    log_warning("input: relative mouse mode unavailable (", SDL_GetError(), ")");
}

bool SdlInput::keyboard_taken() const {
  return ImGui::GetCurrentContext() && ImGui::GetIO().WantCaptureKeyboard;
}

// With a window of 800x600 and a screen of 1600x1200 both scales are 2, so (100, 50) becomes (200,
// 1100). An id that SDL doesn't know falls back to the current GL window, and without any window
// the scale is 1.
Vec2 SdlInput::to_screen(uint32_t window_id, int x, int y, const Screen& screen) const {
  SDL_Window* w = SDL_WasInit(SDL_INIT_VIDEO) ? SDL_GetWindowFromID(window_id) : nullptr;
  if (!w && SDL_WasInit(SDL_INIT_VIDEO)) w = SDL_GL_GetCurrentWindow();
  int ww = 0, wh = 0;
  if (w) SDL_GetWindowSize(w, &ww, &wh);
  // Window coordinates are points; the screen is in drawable pixels (more of them on HiDPI).
  float sx = ww > 0 ? static_cast<float>(screen.width) / ww : 1.f;
  float sy = wh > 0 ? static_cast<float>(screen.height) / wh : 1.f;
  return {x * sx, screen.height - y * sy};
}

void SdlInput::poll(InputModule& input) {
  // The queue is emptied before handling, so an event that arrives meanwhile waits for the next
  // poll and can't disturb this loop.
  std::vector<SDL_Event> events = std::move(queue_);
  queue_.clear();
  for (const auto& e : events) handle(input, e);
  // SDL's stick y runs down; ours runs up.
  input.set_left_stick(rest(left_[0], -left_[1]));
  input.set_right_stick(rest(right_[0], -right_[1]));
}

void SdlInput::handle(InputModule& input, const SDL_Event& e) {
  World* world = input.world();
  Screen screen = world ? world->screen() : Screen{};
  switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      // SDL also makes mouse events out of touches; the finger cases below handle those, and
      // taking both would count one touch twice.
      if (e.button.which == SDL_TOUCH_MOUSEID) break;
      if (e.button.button == SDL_BUTTON_RIGHT || e.button.button == SDL_BUTTON_MIDDLE) {
        input.push_key(e.button.button == SDL_BUTTON_RIGHT ? "mouse1" : "mouse2", e.type == SDL_MOUSEBUTTONDOWN);
        break;
      }
      if (e.button.button != SDL_BUTTON_LEFT) break;
      // Only the press is dropped. A release over an ImGui window still goes through, so a touch
      // that began in the game gets its end.
      if (e.type == SDL_MOUSEBUTTONDOWN && mouse_taken()) break;
      if (relative_) {
        // The pointer is held and hidden: the button is a key, not a touch on a widget.
        input.push_key("mouse0", e.type == SDL_MOUSEBUTTONDOWN);
        break;
      }
      input.push_touch(0, to_screen(e.button.windowID, e.button.x, e.button.y, screen),
                       e.type == SDL_MOUSEBUTTONDOWN ? TouchPhase::Began : TouchPhase::Ended);
      break;
    case SDL_MOUSEMOTION: {
      if (e.motion.which == SDL_TOUCH_MOUSEID) break;
      Vec2 at = to_screen(e.motion.windowID, e.motion.x, e.motion.y, screen);
      if (relative_) {
        // to_screen() maps positions, not distances: subtracting the mapped origin cancels the
        // height offset. With scale 2 and height 1200, a motion of (10, 5) gives (20, 1190) - (0,
        // 1200) = (20, -10).
        Vec2 zero = to_screen(e.motion.windowID, 0, 0, screen);
        input.push_mouse_motion(to_screen(e.motion.windowID, e.motion.xrel, e.motion.yrel, screen) - zero, at);
        break;
      }
      Vec2 before = to_screen(e.motion.windowID, e.motion.x - e.motion.xrel, e.motion.y - e.motion.yrel, screen);
      input.push_mouse_motion(at - before, at);
      // Finger 0 moves only while the left button is held; plain hovering is reported as mouse
      // motion alone.
      if (e.motion.state & SDL_BUTTON_LMASK) input.push_touch(0, at, TouchPhase::Moved);
      break;
    }
    case SDL_MOUSEWHEEL:
      if (e.wheel.which == SDL_TOUCH_MOUSEID || mouse_taken()) break;
      // A flipped wheel reports its values negated, so the sign is turned back.
      input.push_wheel(static_cast<float>(e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y));
      break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      auto it = fingers_.find(e.tfinger.fingerId);
      // A finger gets its number on the press, counting from 1 because 0 is the mouse. Motion or
      // release of an unknown finger is ignored, which also covers one whose press landed on an
      // ImGui window.
      if (it == fingers_.end()) {
        if (e.type != SDL_FINGERDOWN || mouse_taken()) break;
        it = fingers_.emplace(e.tfinger.fingerId, next_finger_++).first;
      }
      // SDL gives finger positions as fractions of the window, y downwards: y = 0.25 on a height
      // of 1200 becomes 900.
      Vec2 p{e.tfinger.x * screen.width, (1.f - e.tfinger.y) * screen.height};
      TouchPhase phase = e.type == SDL_FINGERDOWN ? TouchPhase::Began
                         : e.type == SDL_FINGERUP ? TouchPhase::Ended
                                                  : TouchPhase::Moved;
      input.push_touch(it->second, p, phase);
      // Erased only after the push, which still reads the finger's number through the iterator.
      if (e.type == SDL_FINGERUP) fingers_.erase(it);
      break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      // Auto-repeat sends further key-down events while a key is held; only the first press
      // counts.
      if (e.key.repeat) break;
      std::string name = canonical_key_name(SDL_GetKeyName(e.key.keysym.sym));
      // The console window keeps the keyboard while open, all but the key that closes it.
      if (keyboard_taken() && name != "backquote" && e.type == SDL_KEYDOWN) break;
      // Releases get here even while the console has the keyboard, so a key pressed before it
      // opened doesn't stay down.
      input.push_key(name, e.type == SDL_KEYDOWN);
      break;
    }
    case SDL_TEXTINPUT:
      if (!keyboard_taken()) input.push_text(e.text.text);
      break;
    case SDL_CONTROLLERDEVICEADDED:
      if (SDL_GameController* c = SDL_GameControllerOpen(e.cdevice.which)) {
        // In the "added" event, which is a device index; later events carry the instance id, so
        // the map is keyed by that.
        controllers_[SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c))] = c;
        log_info("input: game controller '", SDL_GameControllerName(c) ? SDL_GameControllerName(c) : "?", "' connected");
      }
      break;
    case SDL_CONTROLLERDEVICEREMOVED: {
      auto it = controllers_.find(e.cdevice.which);
      if (it != controllers_.end()) {
        SDL_GameControllerClose(it->second);
        controllers_.erase(it);
        // An unplugged pad sends no event to centre its sticks, so a pushed one would keep its
        // last value. These values are shared by all pads.
        left_[0] = left_[1] = right_[0] = right_[1] = 0;
        log_info("input: game controller disconnected");
      }
      break;
    }
    case SDL_CONTROLLERAXISMOTION:
      switch (e.caxis.axis) {
        case SDL_CONTROLLER_AXIS_LEFTX: left_[0] = stick(e.caxis.value); break;
        case SDL_CONTROLLER_AXIS_LEFTY: left_[1] = stick(e.caxis.value); break;
        case SDL_CONTROLLER_AXIS_RIGHTX: right_[0] = stick(e.caxis.value); break;
        case SDL_CONTROLLER_AXIS_RIGHTY: right_[1] = stick(e.caxis.value); break;
        case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
        case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: {
          // A trigger is a button past half its travel, released below a third (no chatter).
          int i = e.caxis.axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT ? 0 : 1;
          float v = stick(e.caxis.value);
          // Rising through 0.4 the trigger is still up, and at 0.55 it goes down; falling back to
          // 0.4 it stays down until 0.33 or less. Only a change is pushed.
          bool held = trigger_held_[i] ? v > 0.33f : v > 0.5f;
          if (held != trigger_held_[i]) {
            trigger_held_[i] = held;
            input.push_button(i == 0 ? "LeftTrigger" : "RightTrigger", held);
          }
          break;
        }
        default: break;
      }
      break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      if (const char* b = controller_button_name(e.cbutton.button))
        input.push_button(b, e.type == SDL_CONTROLLERBUTTONDOWN);
      break;
    default: break;
  }
}

}  // namespace tf
