#include "common/headless_world.h"

namespace tf::testing {

void HeadlessWorld::SetUp() {
  log().set_stderr(false);
  world = std::make_unique<World>(WorldOptions{42});
  mark_log();
}

void HeadlessWorld::TearDown() {
  world.reset();
  log().set_stderr(true);
}

void HeadlessWorld::step(int frames) {
  for (int i = 0; i < frames; ++i) world->run_frame(frame_seconds);
}

void HeadlessWorld::step_seconds(double seconds) {
  int frames = static_cast<int>(seconds / frame_seconds + 0.5);
  step(frames);
}

}  // namespace tf::testing
