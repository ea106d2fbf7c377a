// A window module built against a program that had one more function than this one.
#include "engine/backends/sdl_gl/window_entry.h"

namespace tf {
void function_no_program_defines();
}

extern "C" const tf::WindowBackend* tf_window_backend() {
  tf::function_no_program_defines();
  static const tf::WindowBackend backend;
  return &backend;
}
