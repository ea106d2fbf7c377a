#pragma once
// The window module's one entry point. The SDL2/OpenGL window, its input and the GUI drawing
// live in a module of their own (tankfront_window.so), opened at run time by setup only when a
// window is wanted, so headless runs never load SDL2, GL, GLEW or the GUI library. The module
// holds only this backend: every engine function it calls comes from the program that opened it.
// No SDL header here: setup includes this file.
#include <functional>
#include <memory>
#include <string>

#include "engine/input/input_backend.h"
#include "engine/render/render_module.h"
#include "engine/services/config.h"
#include "engine/ui/ui_backend.h"

union SDL_Event;

namespace tf {

// Changes whenever the table below does, so a module left over from older sources is refused.
inline constexpr int kWindowBackendVersion = 1;

struct WindowBackend {
  int version = kWindowBackendVersion;
  // Opens the window and its GL context; nullptr with `error` when that fails.
  std::unique_ptr<RenderModule> (*open_render)(const EngineConfig& config, std::string& error) = nullptr;
  std::unique_ptr<InputBackend> (*make_input)() = nullptr;
  std::unique_ptr<UiBackend> (*make_ui)() = nullptr;
  // The window's event hub: every polled event goes on to these listeners.
  int (*add_event_listener)(std::function<void(const SDL_Event&)> listener) = nullptr;
  void (*remove_event_listener)(int id) = nullptr;
};

}  // namespace tf

// The module's file name and the C name of its entry, resolved with dlsym.
#define TF_WINDOW_MODULE_FILE "tankfront_window.so"
#define TF_WINDOW_ENTRY "tf_window_backend"
extern "C" const tf::WindowBackend* tf_window_backend();
