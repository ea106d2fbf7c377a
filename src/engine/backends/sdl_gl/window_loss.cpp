#include "engine/backends/sdl_gl/window_loss.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <dlfcn.h>

namespace tf {
namespace {

// Xlib's handler functions, taken from the copy SDL2 loaded: the handlers must be set in the
// library that owns SDL's connection, and the module links only what SDL2's package names.
struct Xlib {
  void* handle = nullptr;
  XErrorHandler (*set_error_handler)(XErrorHandler) = nullptr;
  XIOErrorHandler (*set_io_error_handler)(XIOErrorHandler) = nullptr;
  // Xlib 1.7 and later: a handler that returns, so the program lives on without its display.
  void (*set_io_error_exit_handler)(Display*, XIOErrorExitHandler, void*) = nullptr;
  int (*sync)(Display*, Bool) = nullptr;

  bool open() {
    if (!handle) handle = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
    if (!handle) return false;
    set_error_handler = reinterpret_cast<decltype(set_error_handler)>(dlsym(handle, "XSetErrorHandler"));
    set_io_error_handler = reinterpret_cast<decltype(set_io_error_handler)>(dlsym(handle, "XSetIOErrorHandler"));
    set_io_error_exit_handler =
        reinterpret_cast<decltype(set_io_error_exit_handler)>(dlsym(handle, "XSetIOErrorExitHandler"));
    sync = reinterpret_cast<decltype(sync)>(dlsym(handle, "XSync"));
    return set_error_handler && sync;
  }
};

struct Watch {
  Xlib xlib;
  Display* display = nullptr;
  XID window = 0;
  XErrorHandler previous_error = nullptr;
  XIOErrorHandler previous_io_error = nullptr;
  bool io_handlers = false;
  bool display_lost = false;
  std::string lost;
};

Watch& watch() {
  static Watch w;
  return w;
}

int on_error(Display* display, XErrorEvent* e) {
  Watch& w = watch();
  if (display == w.display) {
    bool gone = e->resourceid == w.window && (e->error_code == BadWindow || e->error_code == BadDrawable);
    if (gone && w.lost.empty()) w.lost = "another program destroyed the game's window";
    // Once the window is gone, the errors of requests still on their way are only its echo.
    if (!w.lost.empty()) return 0;
  }
  return w.previous_error ? w.previous_error(display, e) : 0;
}

// The game's own connection says nothing here (the exit handler below notes the loss); any other
// goes to the handler found before.
int on_io_error(Display* display) {
  Watch& w = watch();
  if (display != w.display && w.previous_io_error) return w.previous_io_error(display);
  return 0;
}

void on_io_exit(Display* display, void*) {
  Watch& w = watch();
  w.display_lost = true;
  if (w.lost.empty()) w.lost = std::string("the connection to display ") + DisplayString(display) + " closed";
}

}  // namespace

void watch_window_loss(SDL_Window* window) {
  Watch& w = watch();
  w.lost.clear();
  w.display_lost = false;
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11 || !w.xlib.open()) return;
  w.display = info.info.x11.display;
  w.window = info.info.x11.window;
  w.previous_error = w.xlib.set_error_handler(on_error);
  // Without the exit handler a returning I/O handler still ends the process: keep Xlib's own.
  w.io_handlers = w.xlib.set_io_error_handler && w.xlib.set_io_error_exit_handler;
  if (w.io_handlers) {
    w.previous_io_error = w.xlib.set_io_error_handler(on_io_error);
    w.xlib.set_io_error_exit_handler(w.display, on_io_exit, nullptr);
  }
}

void stop_watching_window_loss() {
  Watch& w = watch();
  if (!w.display) return;
  // The errors of the last requests on a window already gone arrive now, still to our handler
  // (SDL puts Xlib's default one back before it closes the connection).
  if (!w.lost.empty()) w.xlib.sync(w.display, False);
  w.xlib.set_error_handler(w.previous_error);
  if (w.io_handlers) w.xlib.set_io_error_handler(w.previous_io_error);
  w.display = nullptr;
  w.window = 0;
}

const std::string& window_loss() { return watch().lost; }

bool window_display_lost() { return watch().display_lost; }

}  // namespace tf
