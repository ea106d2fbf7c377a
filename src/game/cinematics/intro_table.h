#pragma once
// The level intros as data: per level number 1..11, the shot count, the intro enemy groups, the
// steps of the camera sequence and the order of the hand-over's actions. CameraManager plays it.
//
// A step is a list of actions, separated by spaces, run in one frame in the order written, then
// a wait in seconds of scaled time:
//   +N / -N  shot N on / off          B / b  blackout on / off     T / t  caption 1 on / off
//   P        pulse (b then B)         S      swap (t, then caption 2 on)
//   G        the intro's start: the enemy groups on, the dummy base on, the real base off
//   M        "panmov" 1 on both intro panels
// The step after the last wait is the hand-over, whose actions are letters run in the order
// given:
//   R Rojer in 0 s   A "panmov" 2 on both panels   X both panels off
//   B blackout off, on, caption 2 off, Girl off, blackout off (and caption 1 off)
//   G the battle flow manager's object on   C the shot the sequence left on, off
//   H the HUD's five slide-in controllers on   T the touch panel off
//   E the intro enemy groups off   D the dummy base off, then the real base on
#include <string_view>

namespace tf::intro {

inline constexpr int kLevels = 11;
inline constexpr int kMaxSteps = 7;

struct Step {
  std::string_view actions;
  float wait;
};

struct Level {
  int shots;          // K: elements of the shot array
  int groups_on;      // P: intro enemy groups switched on at the start
  int groups_off;     // Q: intro enemy groups switched off at the hand-over
  int last_shot;      // the shot left on when the sequence reaches its end
  int step_count;     // steps before the hand-over
  Step steps[kMaxSteps];
  std::string_view handover;
};

// The intro of level number n (1..11); nullptr for any other n.
const Level* level(int n);
// Seconds from start-up to the hand-over when nothing is skipped.
float length(const Level& l);

}  // namespace tf::intro
