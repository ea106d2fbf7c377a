/*
 * Judges by two environment variables alone, without trying a connection; a variable set but empty
 * counts as unset.
 */
#include "engine/platform/display.h"

#include <cstdlib>

namespace tf {

bool display_available(std::string& reason) {
  const char* x = std::getenv("DISPLAY");
  const char* w = std::getenv("WAYLAND_DISPLAY");
  if ((x && *x) || (w && *w)) return true;
  reason = "no display (DISPLAY and WAYLAND_DISPLAY are not set)";
  return false;
}

}  // namespace tf
