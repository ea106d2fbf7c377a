#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "common/headless_world.h"

namespace tf::testing {

// Counts physics steps and records the frame times its hooks see.
class ClockProbe : public Component {
  TF_COMPONENT(ClockProbe)
 public:
  int steps = 0;
  float frame_delta = -1, frame_unscaled = -1, step_delta = -1;
  void on_physics_step() override {
    ++steps;
    step_delta = world().time().delta_time;
  }
  void on_frame() override {
    frame_delta = world().time().delta_time;
    frame_unscaled = world().time().unscaled_delta_time;
  }
};
TF_COMPONENT_TYPE(ClockProbe) {}

// One frame of `real` seconds at `scale`, after a calm first frame that runs no step.
struct ClockCase {
  const char* name;
  double real;
  float scale;
  float delta;     // scaled frame time the frame hooks see
  float unscaled;  // unscaled frame time
  int steps;       // physics steps in that frame
};
void PrintTo(const ClockCase& c, std::ostream* os) { *os << c.name; }

class FrameClock : public HeadlessWorld, public ::testing::WithParamInterface<ClockCase> {
 protected:
  ClockProbe* probe() {
    ClockProbe* p = world->create_object("Clock")->add_component<ClockProbe>();
    world->run_frame(0.001);  // first frame hooks, no step yet
    p->steps = 0;
    return p;
  }
};

TEST_P(FrameClock, CapsFrameTimeAndSteps) {
  const ClockCase& c = GetParam();
  ClockProbe* p = probe();
  world->set_time_scale(c.scale);
  double real_before = world->time().real_time;
  world->run_frame(c.real);
  EXPECT_NEAR(p->frame_delta, c.delta, 1e-5);
  EXPECT_NEAR(p->frame_unscaled, c.unscaled, 1e-5);
  EXPECT_EQ(p->steps, c.steps);
  if (c.steps > 0) {
    EXPECT_FLOAT_EQ(p->step_delta, Time::kPhysicsStep);
  }
  // Real time itself is never capped.
  EXPECT_NEAR(world->time().real_time - real_before, c.real, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(
    Time, FrameClock,
    ::testing::Values(
        ClockCase{"Normal", 0.1, 1, 0.1f, 0.1f, 5},
        ClockCase{"StepBudgetWithoutFrameCap", 0.2, 1, 0.2f, 0.2f, 8},
        ClockCase{"JustUnderTheCap", 0.3, 1, 0.3f, 0.3f, 8},
        ClockCase{"StallCappedToAThird", 1.0, 1, 1.f / 3, 1.f / 3, 8},
        ClockCase{"LongStallCappedToAThird", 30.0, 1, 1.f / 3, 1.f / 3, 8},
        ClockCase{"CapBeforeScaleSlow", 1.0, 0.25f, 1.f / 12, 1.f / 3, 4},
        ClockCase{"CapBeforeScaleFast", 1.0, 3, 1.f, 1.f / 3, 8},
        ClockCase{"HeldAtScaleZero", 1.0, 0, 0, 1.f / 3, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// Past the step budget the game slows down instead of owing steps to later frames.
using StepBudget = HeadlessWorld;

TEST_F(StepBudget, AFrameOverItLeavesNoStepsOwed) {
  ClockProbe* p = world->create_object("Clock")->add_component<ClockProbe>();
  world->run_frame(0.001);
  p->steps = 0;
  world->run_frame(0.3);  // 15 steps due, 8 run
  EXPECT_EQ(p->steps, 8);
  p->steps = 0;
  world->run_frame(1.0 / 60);
  EXPECT_EQ(p->steps, 0);
  // Within the budget the remainder is kept: three frames of 1/60 s make two steps.
  world->run_frame(1.0 / 60);
  world->run_frame(1.0 / 60);
  EXPECT_EQ(p->steps, 2);
}

}  // namespace tf::testing
