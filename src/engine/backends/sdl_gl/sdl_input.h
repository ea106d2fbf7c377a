#pragma once
// SDL input: mouse as touch (finger 0), touch screens, keyboard, text entry and game controllers
// (hot-plugged). Events arrive through the window module's event hub and wait for the next poll.
#include <SDL2/SDL.h>

#include <map>
#include <vector>

#include "engine/core/math.h"
#include "engine/input/input_backend.h"
#include "engine/scene/screen.h"

namespace tf {

class SdlInput : public InputBackend {
 public:
  SdlInput();
  ~SdlInput() override;
  const char* name() const override { return "sdl"; }
  void poll(InputModule& input) override;
  void set_text_input(bool on) override;
  void set_relative_mouse(bool on) override;
  bool keyboard_taken() const override;
  int connected_gamepads() const override { return static_cast<int>(controllers_.size()); }

 private:
  void handle(InputModule& input, const SDL_Event& e);
  Vec2 to_screen(uint32_t window_id, int x, int y, const Screen& screen) const;

  int listener_ = 0;
  bool controller_subsystem_ = false;
  std::vector<SDL_Event> queue_;
  std::map<SDL_JoystickID, SDL_GameController*> controllers_;
  std::map<SDL_FingerID, int> fingers_;
  int next_finger_ = 1;
  float left_[2] = {0, 0}, right_[2] = {0, 0};
  bool relative_ = false;
  bool trigger_held_[2] = {false, false};
};

}  // namespace tf
