#pragma once
// The seam between the input module and a platform: SDL events when windowed, nothing headless
// (the console feeds input there).
namespace tf {

class InputModule;

class InputBackend {
 public:
  virtual ~InputBackend() = default;
  virtual const char* name() const = 0;
  // Hands the events gathered since the last call to the module (frame step 1).
  virtual void poll(InputModule& input) = 0;
  // Text entry on or off (shows the platform's on-screen keyboard where there is one).
  virtual void set_text_input(bool) {}
  // Relative mouse mode on or off (hides and holds the pointer where there is one).
  virtual void set_relative_mouse(bool) {}
  // True while another layer (the in-game console) takes the keyboard.
  virtual bool keyboard_taken() const { return false; }
  // Game controllers plugged in now.
  virtual int connected_gamepads() const { return 0; }
};

}  // namespace tf
