#include "engine/core/process_clock.h"

#include <chrono>

namespace tf {

namespace {
// Made with the program's other static objects, before main runs.
const std::chrono::steady_clock::time_point g_started = std::chrono::steady_clock::now();
}  // namespace

double seconds_since_start() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - g_started).count();
}

}  // namespace tf
