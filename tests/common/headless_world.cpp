/*
 * Gives each test its own world with a fixed seed; the class-wide state is reset before the world
 * exists and again after it is gone.
 */
#include "common/headless_world.h"

#include "game/content/game_clips.h"
#include "scenes/game_statics.h"

namespace tf::testing {

void HeadlessWorld::SetUp() {
  logs_.emplace();
  reset_game_statics();
  install_game_clips();
  world = std::make_unique<World>(WorldOptions{42});
  mark_log();
}

void HeadlessWorld::TearDown() {
  world.reset();
  reset_game_statics();
  logs_.reset();
}

void HeadlessWorld::step(int frames) {
  for (int i = 0; i < frames; ++i) world->run_frame(frame_seconds);
}

void HeadlessWorld::step_seconds(double seconds) {
  // Rounds to the nearest frame: 0.3 s at 1/60 s is 18.
  int frames = static_cast<int>(seconds / frame_seconds + 0.5);
  step(frames);
}

}  // namespace tf::testing
