#pragma once
// Whether this process can reach a display server: setup asks before it opens the window
// module, and the window backend asks again before it opens a window.
#include <string>

namespace tf {

// True when a display server can be reached (DISPLAY or WAYLAND_DISPLAY set); otherwise false
// with `reason` saying why.
bool display_available(std::string& reason);

}  // namespace tf
