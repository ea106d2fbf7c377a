#include "common/log_capture.h"

namespace tf::testing {

namespace {
// Captures alive now: a capture inside another (a test's inside its fixture's) leaves the echo
// to the outer one.
int live_captures = 0;
}  // namespace

LogCapture::LogCapture() {
  if (live_captures++ == 0) log().set_stderr(false);
  restart();
}

LogCapture::~LogCapture() {
  if (--live_captures == 0) log().set_stderr(true);
}

}  // namespace tf::testing
