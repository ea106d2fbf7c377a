/*
 * Checks how coroutine routines started on a component advance with the world's frames. Runner's
 * routines append a word to a list at each stage, and the tests step the world and compare that
 * list. They cover waits, nested routines, time scale, stopping, errors and inactive objects.
 */
#include <gtest/gtest.h>

#include "common/headless_world.h"

namespace tf::testing {

// The component under test. Its routines resume later and use its members, so they depend on it
// staying alive.
class Runner : public Component {
  TF_COMPONENT(Runner)
 public:
  std::vector<std::string> steps;
  bool flag = false;
  Routine Waits() {
    steps.push_back("start");
    co_await wait_seconds(0.5f);
    steps.push_back("half");
    co_await wait_until([this] { return flag; });
    steps.push_back("flag");
    // The parent stays suspended here until the child has run to its end.
    co_await Child();
    steps.push_back("after-child");
  }
  Routine Child() {
    steps.push_back("child");
    co_await next_frame();
    steps.push_back("child-end");
  }
  Routine Throws() {
    co_await next_frame();
    throw std::runtime_error("boom");
  }
  Routine Realtime() {
    co_await wait_realtime(0.5f);
    steps.push_back("real");
  }
};
TF_COMPONENT_TYPE(Runner) {}

class Routines : public HeadlessWorld {
 protected:
  Runner* make() { return world->create_object("R")->add_component<Runner>(); }
};

TEST_F(Routines, FirstStepRunsInsideTheStartingCall) {
  Runner* r = make();
  // Calling Waits() just creates the routine; start_routine runs it up to its first wait.
  r->start_routine(r->Waits());
  EXPECT_EQ(r->steps, (std::vector<std::string>{"start"}));
}

TEST_F(Routines, WaitsSecondsThenConditionThenChild) {
  Runner* r = make();
  r->start_routine(r->Waits());
  step_seconds(0.4);
  EXPECT_EQ(r->steps.size(), 1u);
  // 0.4 s falls short of the 0.5 s wait, and another 0.2 s passes it.
  step_seconds(0.2);
  EXPECT_EQ(r->steps.back(), "half");
  step(5);
  EXPECT_EQ(r->steps.back(), "half");
  r->flag = true;
  step();
  // The condition is seen, then the child's first step runs at once.
  EXPECT_EQ(r->steps, (std::vector<std::string>{"start", "half", "flag", "child"}));
  // One frame finishes the child and resumes the parent, so "child-end" and "after-child" arrive
  // together.
  step();
  EXPECT_EQ(r->steps.back(), "after-child");
  EXPECT_EQ(world->routines().count(), 0u);
}

TEST_F(Routines, TimeScaleZeroHoldsScaledWaitsButNotRealtime) {
  Runner* r = make();
  r->start_routine(r->Waits());
  r->start_routine(r->Realtime());
  // Set after both routines began waiting. Two seconds then pass in real time while scaled time
  // stands still.
  world->set_time_scale(0);
  step_seconds(2);
  EXPECT_EQ(r->steps, (std::vector<std::string>{"start", "real"}));
  world->set_time_scale(1);
  step_seconds(0.6);
  EXPECT_EQ(r->steps.back(), "half");
}

TEST_F(Routines, StopAllStopsAndDestroyStops) {
  Runner* r = make();
  r->start_routine(r->Waits());
  r->stop_all_routines();
  step_seconds(1);
  // Just the "start" from the starting call remains, as the wait was cancelled before it ended.
  EXPECT_EQ(r->steps.size(), 1u);
  r->start_routine(r->Waits());
  world->destroy(&r->object());
  // The check follows a step, which gives the destruction a frame to complete.
  step();
  EXPECT_EQ(world->routines().count(), 0u);
}

TEST_F(Routines, AnErrorEndsOnlyThatRoutineWithOneLine) {
  Runner* r = make();
  r->start_routine(r->Throws());
  r->start_routine(r->Waits());
  step(3);
  EXPECT_EQ(log_count(LogLevel::Error), 1u);
  EXPECT_TRUE(log_has("boom"));
  // The second routine shares the component with the one that threw, and still completes its wait.
  step_seconds(0.6);
  EXPECT_EQ(r->steps.back(), "half");
}

TEST_F(Routines, CannotStartOnAnInactiveObject) {
  Runner* r = make();
  r->object().set_active(false);
  EXPECT_FALSE(r->start_routine(r->Waits()));
  // Empty even though Waits() was called, because a refused start runs none of the body.
  EXPECT_TRUE(r->steps.empty());
  EXPECT_EQ(log_count(LogLevel::Error), 1u);
}

}  // namespace tf::testing
