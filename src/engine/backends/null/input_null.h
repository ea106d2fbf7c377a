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

 private:
  bool text_input_ = false;
  bool relative_mouse_ = false;
};

}  // namespace tf
