// A window module left over from a build whose entry table was different.
#include "engine/backends/sdl_gl/window_entry.h"

extern "C" const tf::WindowBackend* tf_window_backend() {
  static tf::WindowBackend backend;
  backend.version = tf::kWindowBackendVersion + 1;
  return &backend;
}
