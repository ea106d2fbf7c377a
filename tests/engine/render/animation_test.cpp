/*
 * Drives an animation controller frame by frame and checks what it does to its object: state
 * changes, events, property tracks and its place in the frame. The fixture puts a controller and
 * an event probe on one object; each test adds states and clips, steps the world and reads the
 * results back. Nothing moves between steps, so parameters and clips are set first and checked
 * afterwards.
 */
#include <gtest/gtest.h>

#include "engine/render/animation_controller.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/scene_object.h"
#include "render_fixture.h"

namespace tf {

// Receives animation events by name.
class EventProbe : public Component {
  TF_COMPONENT(EventProbe)
 public:
  int hits = 0;
  int steps = 0;
  std::vector<double> times;
  void Hit() {
    ++hits;
    // World time of each hit, so a test can measure the gap between two passes of a looping clip.
    times.push_back(world().time().time);
  }
  void Step() { ++steps; }
};

// Clip events carry only a string, so these names must match the ones the tests put in their
// clips.
TF_COMPONENT_TYPE(EventProbe) {
  t.handler("Hit", &EventProbe::Hit);
  t.handler("Step", &EventProbe::Step);
}

namespace testing {
namespace {

// Returns a clip without tracks or events. The pointer is shared, so callers fill these in on the
// same object before handing it to a state.
AnimationClipPtr clip(float length, bool loop) {
  auto c = std::make_shared<AnimationClip>();
  c->length = length;
  c->loop = loop;
  return c;
}

class AnimationTest : public RenderWorld {
 protected:
  void SetUp() override {
    RenderWorld::SetUp();
    obj = world->create_object("Gate");
    anim = obj->add_component<AnimationController>();
    probe = obj->add_component<EventProbe>();
  }
  SceneObject* obj = nullptr;
  AnimationController* anim = nullptr;
  EventProbe* probe = nullptr;
};

TEST_F(AnimationTest, TransitionsFollowParameterConditions) {
  struct Case {
    ConditionOp op;
    int threshold;
    int value;
    bool moves;
  } cases[] = {
      {ConditionOp::Equal, 2, 2, true},         {ConditionOp::Equal, 2, 3, false},
      {ConditionOp::NotEqual, 2, 3, true},      {ConditionOp::NotEqual, 2, 2, false},
      {ConditionOp::Greater, 2, 3, true},       {ConditionOp::Greater, 2, 2, false},
      {ConditionOp::Less, 2, 1, true},          {ConditionOp::Less, 2, 2, false},
      {ConditionOp::GreaterOrEqual, 2, 2, true}, {ConditionOp::LessOrEqual, 2, 3, false},
  };
  // One controller serves all the cases, so states and transitions are cleared first and play()
  // brings it back to Idle, because the case before may have ended in Open. Values equal to the
  // threshold separate strict from inclusive: 2 against 2 stays in Idle for Greater but moves for
  // GreaterOrEqual.
  for (const auto& c : cases) {
    anim->states.clear();
    anim->transitions.clear();
    anim->add_state("Idle", clip(1, true));
    anim->add_state("Open", clip(1, false));
    anim->add_transition("Idle", "Open", {{"mode", c.op, c.threshold}});
    anim->play("Idle");
    anim->SetInteger("mode", c.value);
    step();
    EXPECT_EQ(anim->current_state(), c.moves ? "Open" : "Idle") << "op " << static_cast<int>(c.op) << " value " << c.value;
  }
}

TEST_F(AnimationTest, StartsInTheDefaultStateAndHonoursExitTimes) {
  anim->add_state("Closed", clip(1, false));
  anim->add_state("Opening", clip(0.5f, false));
  anim->add_state("Open", nullptr);
  anim->default_state = "Opening";
  // The exit time counts clip lengths, not seconds: 1.0 on this 0.5 s clip is due at 0.5 s,
  // between the checks after about 0.3 s and 0.6 s.
  anim->add_transition("Opening", "Open", {}, 1.0f);
  // The star stands for any state. The condition stays true after Closed is entered, since nothing
  // resets "close".
  anim->add_transition("*", "Closed", {{"close", ConditionOp::Equal, 1}});
  step();
  EXPECT_EQ(anim->current_state(), "Opening");
  step_seconds(0.3);
  EXPECT_EQ(anim->current_state(), "Opening") << "leaves before its clip has played";
  step_seconds(0.3);
  EXPECT_EQ(anim->current_state(), "Open");
  anim->SetInteger("close", 1);
  step();
  EXPECT_EQ(anim->current_state(), "Closed");
  // Re-entering Closed on each frame would keep setting the state time back, so a growing time
  // shows that it was entered once.
  float t = anim->state_time();
  step(3);
  EXPECT_EQ(anim->current_state(), "Closed");
  EXPECT_GT(anim->state_time(), t) << "an any-state transition never re-enters the state it is in";
}

TEST_F(AnimationTest, EventsCallHandlersByNameOncePerPass) {
  auto c = clip(0.5f, true);
  c->events = {{0.0f, "Step"}, {0.25f, "Hit"}};
  // No default state and no play() here: the only state has to start by itself.
  anim->add_state("Walk", c);
  // Step falls due at 0 and 0.5 s, Hit at 0.25 and 0.75 s. Stopping short of 1 s keeps a third
  // Step out of the count.
  step(57);  // 0.95 s: two passes over each event
  EXPECT_EQ(probe->hits, 2);
  EXPECT_EQ(probe->steps, 2);
  ASSERT_EQ(probe->times.size(), 2u);
  // Events are noticed on whole frames, so the gap may be off by one frame.
  EXPECT_NEAR(probe->times[1] - probe->times[0], 0.5, 1.0 / 60 + 1e-6);

  auto once = clip(0.2f, false);
  once->events = {{0.1f, "Missing"}};
  anim->add_state("Once", once);
  mark_log();
  anim->play("Once");
  // This is two and a half lengths of the 0.2 s clip; if it looped, the missing handler would be
  // reported more than once.
  step_seconds(0.5);
  EXPECT_TRUE(log_has("animation event 'Missing'"));
  EXPECT_EQ(log_count(LogLevel::Error), 1u) << "a non-looping clip fires its events once";
}

TEST_F(AnimationTest, TracksMoveChildrenSwitchThemAndTint) {
  SceneObject* lid = world->create_object("Lid", obj);
  SceneObject* lamp = world->create_object("Lamp", lid);
  auto* r = lamp->add_component<MeshRenderer>();
  auto c = clip(1, false);
  // Track paths start below the controller's own object, with a slash for each further level.
  c->tracks = {
      {"Lid", TrackProperty::Position, {{0, Vec4(0)}, {1, Vec4(0, 2, 0, 0)}}},
      {"Lid", TrackProperty::EulerAngles, {{0, Vec4(0)}, {1, Vec4(90, 0, 0, 0)}}},
      {"Lid/Lamp", TrackProperty::Active, {{0, Vec4(1)}, {0.75f, Vec4(0)}}},
      {"Lid/Lamp", TrackProperty::Tint, {{0, Vec4(1, 1, 1, 1)}, {1, Vec4(1, 0, 0, 1)}}},
  };
  anim->add_state("Open", c);
  // Halfway between the keys, height is 1, the angle 45 and green 0.5. The lamp's switch-off key
  // at 0.75 s is still ahead.
  step_seconds(0.5);
  EXPECT_NEAR(lid->transform().local_position().y, 1.0f, 0.05f);
  EXPECT_NEAR(lid->transform().local_euler_angles().x, 45, 2);
  EXPECT_TRUE(lamp->active_self());
  EXPECT_NEAR(r->tint.g, 0.5f, 0.05f);
  // Now at 1.1 s, past the end of the clip, which holds its last keys instead of starting over.
  step_seconds(0.6);
  EXPECT_FLOAT_EQ(lid->transform().local_position().y, 2);
  EXPECT_FALSE(lamp->active_self());
}

TEST_F(AnimationTest, DisabledControllerHolds) {
  auto c = clip(1, false);
  // An empty path addresses the controller's own object.
  c->tracks = {{"", TrackProperty::Position, {{0, Vec4(0)}, {1, Vec4(5, 0, 0, 0)}}}};
  anim->add_state("Slide", c);
  step(6);
  float x = obj->transform().position().x;
  anim->set_enabled(false);
  step(6);
  EXPECT_FLOAT_EQ(obj->transform().position().x, x);
  anim->set_enabled(true);
  step(6);
  // Playback has to go on from where it stopped: after a restart, six frames would only bring the
  // object back to about x.
  EXPECT_GT(obj->transform().position().x, x);
}

// Sets the parameter in on_frame (step 5); the controller (step 7) acts on it the same frame.
class Driver : public Component {
  TF_COMPONENT(Driver)
 public:
  void on_frame() override { get_component<AnimationController>()->SetInteger("go", 1); }
};
TF_COMPONENT_TYPE(Driver) {}

TEST_F(AnimationTest, RunsAfterFrameHooks) {
  anim->add_state("A", nullptr);
  anim->add_state("B", nullptr);
  anim->add_transition("A", "B", {{"go", ConditionOp::Equal, 1}});
  obj->add_component<Driver>();
  // One step only, so B is reached just when the controller looks at its parameters after the
  // hook. It was added before the driver, so the order can't come from the order of adding.
  step();
  EXPECT_EQ(anim->current_state(), "B");
}

}  // namespace
}  // namespace testing
}  // namespace tf
