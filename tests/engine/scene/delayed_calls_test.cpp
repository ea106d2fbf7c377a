/*
 * Schedules handlers by name on a component, lets simulated time pass and counts how often they
 * ran. The table of cases shares one body: a fresh Probe is handed to the case's action, one
 * second is stepped, and the counter, which rises in Probe::Tick, is compared. The edge tests
 * drive the world themselves, because they look at single frames, at the pending list after
 * destruction, or at the error log.
 */
#include <gtest/gtest.h>

#include "common/headless_world.h"
#include "probe.h"

namespace tf::testing {

// Each case: what to do to a fresh probe, and how many Ticks it must have seen after 1 s.
struct DelayedCase {
  const char* name;
  // Gets the world as well as the probe, since time scale belongs to the world while calls are
  // scheduled and cancelled on the component.
  std::function<void(World&, Probe&)> act;
  int ticks_after_one_second;
};

class DelayedCalls : public HeadlessWorld, public ::testing::WithParamInterface<DelayedCase> {};

TEST_P(DelayedCalls, Rule) {
  SceneObject* o = world->create_object("A");
  auto* p = o->add_component<Probe>();
  GetParam().act(*world, *p);
  step_seconds(1.0);
  EXPECT_EQ(p->counter, GetParam().ticks_after_one_second);
}

INSTANTIATE_TEST_SUITE_P(
    Rules, DelayedCalls,
    ::testing::Values(
        DelayedCase{"runs_after_delay", [](World&, Probe& p) { p.call_later("Tick", 0.5f); }, 1},
        DelayedCase{"not_before_delay", [](World&, Probe& p) { p.call_later("Tick", 1.5f); }, 0},
        DelayedCase{"new_call_never_cancels_pending",
                    [](World&, Probe& p) {
                      p.call_later("Tick", 0.2f);
                      p.call_later("Tick", 0.4f);
                    },
                    2},
        DelayedCase{"cancel_by_name_cancels_every_pending",
                    [](World&, Probe& p) {
                      p.call_later("Tick", 0.2f);
                      p.call_later("Tick", 0.4f);
                      // One cancel must clear both entries; if it stopped at the first match, the
                      // call due at 0.4 s would still count.
                      p.cancel_calls("Tick");
                    },
                    0},
        DelayedCase{"cancel_other_name_keeps_it",
                    [](World&, Probe& p) {
                      p.call_later("Tick", 0.2f);
                      // Hit is a handler the probe does have, but nothing is pending under that
                      // name, so the Tick call stays.
                      p.cancel_calls("Hit");
                    },
                    1},
        DelayedCase{"survives_deactivation",
                    [](World&, Probe& p) {
                      p.call_later("Tick", 0.2f);
                      p.object().set_active(false);
                    },
                    1},
        DelayedCase{"survives_disabling",
                    [](World&, Probe& p) {
                      p.call_later("Tick", 0.2f);
                      p.set_enabled(false);
                    },
                    1},
        DelayedCase{"repeating_keeps_period",
                    [](World&, Probe& p) { p.call_repeating("Tick", 0.1f, 0.25f); },
                    4},  // 0.1, 0.35, 0.6, 0.85
        DelayedCase{"time_scale_zero_holds",
                    [](World& w, Probe& p) {
                      p.call_later("Tick", 0.1f);
                      // The call is already pending when time stops, so the scale has to act while
                      // waiting and not just at scheduling.
                      w.set_time_scale(0);
                    },
                    0},
        DelayedCase{"half_time_scale_halves_progress",
                    [](World& w, Probe& p) {
                      p.call_later("Tick", 0.6f);
                      // One second of stepping advances scaled time by 0.5 s, which falls short of
                      // the 0.6 s delay.
                      w.set_time_scale(0.5f);
                    },
                    0}),
    [](const auto& info) { return std::string(info.param.name); });

class DelayedCallEdges : public HeadlessWorld {};

// Cancels its own repeating call from inside the second run.
class SelfCancelling : public Component {
  TF_COMPONENT(SelfCancelling)
 public:
  int count = 0;
  void Tick() {
    // Runs are due at about 0.1 and 0.2 s; without this cancel, the one-second test would count
    // far more than two.
    if (++count == 2) cancel_calls("Tick");
  }
};
TF_COMPONENT_TYPE(SelfCancelling) { t.handler("Tick", &SelfCancelling::Tick); }

TEST_F(DelayedCallEdges, ZeroDelayRunsInTheNextFrameNotThisOne) {
  SceneObject* o = world->create_object("A");
  auto* p = o->add_component<Probe>();
  step();
  p->call_later("Tick", 0);
  // Even a zero delay must not call the handler from within call_later.
  EXPECT_EQ(p->counter, 0);
  step();
  EXPECT_EQ(p->counter, 1);
}

TEST_F(DelayedCallEdges, DestructionCancels) {
  SceneObject* o = world->create_object("A");
  auto* p = o->add_component<Probe>();
  p->call_repeating("Tick", 0.1f, 0.1f);
  step_seconds(0.15);
  // The first run is due at 0.1 s and the next at 0.2 s, so 0.15 s holds exactly one.
  EXPECT_EQ(p->counter, 1);
  world->destroy(o);
  step_seconds(1.0);
  // The probe is gone by now, so its counter can't be read; an empty pending list shows that the
  // repeat went with it.
  EXPECT_EQ(world->delayed_calls().size(), 0u);
}

TEST_F(DelayedCallEdges, CancelFromInsideARepeatStopsIt) {
  SceneObject* o = world->create_object("A");
  auto* c = o->add_component<SelfCancelling>();
  c->call_repeating("Tick", 0.1f, 0.1f);
  step_seconds(1.0);
  EXPECT_EQ(c->count, 2);
  EXPECT_FALSE(c->is_call_pending("Tick"));
}

TEST_F(DelayedCallEdges, UnknownHandlerIsOneErrorNotACrash) {
  SceneObject* o = world->create_object("A");
  auto* p = o->add_component<Probe>();
  p->call_later("NoSuchHandler", 0.1f);
  // The error appears when the call is scheduled, before any step. The same count after 0.5 s
  // shows that the due time adds no second one.
  EXPECT_EQ(log_count(LogLevel::Error), 1u);
  step_seconds(0.5);
  EXPECT_EQ(log_count(LogLevel::Error), 1u);
}

}  // namespace tf::testing
