#pragma once
// Headless input: no device events; the console feeds the input module.
#include "engine/input/input_backend.h"

namespace tf {

class NullInput : public InputBackend {
 public:
  const char* name() const override { return "null"; }
  void poll(InputModule&) override {}
  void set_text_input(bool on) override { text_input_ = on; }
  bool text_input() const { return text_input_; }
  void set_relative_mouse(bool on) override { relative_mouse_ = on; }
  bool relative_mouse() const { return relative_mouse_; }
  // A pretend gamepad (tests): it takes every rumble and counts them.
  bool rumble(float, float, int) override {
    if (pad_) ++rumbles_;
    return pad_;
  }
  int connected_gamepads() const override { return pad_ ? 1 : 0; }
  void set_gamepad(bool connected) { pad_ = connected; }
  int rumbles() const { return rumbles_; }

 private:
  bool pad_ = false;
  int rumbles_ = 0;
  bool text_input_ = false;
  bool relative_mouse_ = false;
};

}  // namespace tf
