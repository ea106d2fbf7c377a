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

 private:
  bool text_input_ = false;
};

}  // namespace tf
