#pragma once
// Notices when the game's window or its display goes away under it: another program destroys
// the window, or the display server stops or drops the connection. SDL2 reports neither, and
// Xlib's default handlers print a raw protocol error and exit(1) from inside whatever call met
// it. On X11 these handlers, set through Xlib's own functions on the connection SDL opened, only
// note the loss and let the call return; the render module then stops touching the window and
// the run ends as a quit does. Elsewhere (another video driver) nothing is ever noted.
#include <string>

struct SDL_Window;

namespace tf {

// Starts watching `window`; one window at a time (the game has one).
void watch_window_loss(SDL_Window* window);
// Puts back the handlers found before; the window is about to be closed.
void stop_watching_window_loss();
// Empty while the window and its display are there; once lost, what happened, in a few words.
const std::string& window_loss();
// True once the connection to the display itself is gone (not only the window): nothing that
// waits on the display may be called any more.
bool window_display_lost();

}  // namespace tf
