// Touches, keys, drag axes, the joystick and tap notifications, fed through the console.
#include <gtest/gtest.h>

#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/joystick.h"
#include "engine/ui/module_world.h"

namespace tf::testing {
namespace {

// Counts taps, and the joystick's press and release.
class Tappable : public Component {
  TF_COMPONENT(Tappable)
 public:
  int taps = 0;
  // Keeps the order of the calls as well as their number: "PR" is one press followed by one
  // release.
  std::string events;
  void on_tap() override { ++taps; }
  void Pressed() { events += "P"; }
  void Released() { events += "R"; }
};
// The joystick's handlers are found by these names, so they must match the strings given to
// `on_press` and `on_release`.
TF_COMPONENT_TYPE(Tappable) {
  t.field("taps", &Tappable::taps);
  t.handler("Pressed", &Tappable::Pressed);
  t.handler("Released", &Tappable::Released);
}

using InputTest = ModuleWorld;

// A console line only queues the change; it shows after the next step, and the down and up edges
// last for that one frame. Key names ignore case.
TEST_F(InputTest, KeysHaveOneFrameEdgesAndTapsReleaseNextFrame) {
  run("key W down");
  step();
  EXPECT_TRUE(input->key("w"));
  EXPECT_TRUE(input->key_down("w"));
  step();
  EXPECT_TRUE(input->key("w"));
  EXPECT_FALSE(input->key_down("w"));
  run("key w up");
  step();
  EXPECT_FALSE(input->key("w"));
  EXPECT_TRUE(input->key_up("w"));

  // A tap needs no second line: it is down in one frame and up in the next. Space also drives the
  // button "Jump".
  run("key space tap");
  step();
  EXPECT_TRUE(input->key_down("space"));
  EXPECT_TRUE(input->button_down("Jump"));
  step();
  EXPECT_TRUE(input->key_up("space"));
  EXPECT_FALSE(input->button("Jump"));
  EXPECT_FALSE(try_run("key w sideways").ok);
}

TEST_F(InputTest, PointerIsATouchInScreenPixelsFromTheBottomLeft) {
  // Twice the virtual size of 1280 x 720, so that a mix-up of virtual points and pixels shows.
  world->screen().width = 2560;
  world->screen().height = 1440;
  run("pointer 100 100 down");
  step();
  ASSERT_EQ(input->touch_count(), 1u);
  EXPECT_EQ(input->touch(0).phase, TouchPhase::Began);
  EXPECT_TRUE(input->pointer_held());
  EXPECT_TRUE(input->pointer_down());
  // Virtual points count from the top: 100,100 doubles to 200,200, and the height is turned over,
  // 1440 - 200 = 1240.
  EXPECT_EQ(input->pointer_position(), Vec2(200, 1240));
  run("pointer 150 100 move");
  step();
  EXPECT_EQ(input->touch(0).phase, TouchPhase::Moved);
  // 50 virtual points are 100 pixels.
  EXPECT_EQ(input->touch(0).delta_position, Vec2(100, 0));
  step();
  EXPECT_EQ(input->touch(0).phase, TouchPhase::Stationary);
  run("pointer 150 100 up");
  step();
  // The ended touch stays listed for one frame, so that code can see the release; it is gone after
  // the next step.
  EXPECT_EQ(input->touch(0).phase, TouchPhase::Ended);
  EXPECT_TRUE(input->pointer_up());
  EXPECT_FALSE(input->pointer_held());
  step();
  EXPECT_EQ(input->touch_count(), 0u);
  // The press position outlives its touch and ignores the move.
  EXPECT_EQ(input->pointer_press_position(), Vec2(200, 1240));
}

// An axis is a tenth of the drag in virtual points, with up positive: 50 right and 20 up give 5
// and 2. The side is decided where the touch starts, so the last row still counts after crossing
// the middle.
TEST_F(InputTest, DragAxesComeFromTheRightHalfAndConsoleDrags) {
  struct Case {
    const char* name;
    Vec2 from, to;
    float want_x, want_y;
  } cases[] = {
      {"right half, right and up", {900, 400}, {950, 380}, 5, 2},
      {"left half does not look", {300, 400}, {350, 380}, 0, 0},
      {"starts right, ends left", {700, 400}, {600, 400}, -10, 0},
  };
  for (const auto& c : cases) {
    run("pointer " + std::to_string(c.from.x) + " " + std::to_string(c.from.y) + " down");
    step();
    run("pointer " + std::to_string(c.to.x) + " " + std::to_string(c.to.y) + " move");
    step();
    EXPECT_NEAR(input->axis("Mouse X"), c.want_x, 1e-4) << c.name;
    EXPECT_NEAR(input->axis("Mouse Y"), c.want_y, 1e-4) << c.name;
    step();
    EXPECT_EQ(input->axis("Mouse X"), 0) << c.name << ": a still touch does not drift";
    run("pointer 0 0 up");
    // One frame for the touch to end and one for it to leave the list, so the next row starts with
    // none.
    step(2);
  }
  // A console drag needs no touch and has no side; like a real one it counts for a single frame.
  run("drag 30 -20");
  step();
  EXPECT_NEAR(input->axis("Mouse X"), 3, 1e-4);
  EXPECT_NEAR(input->axis("Mouse Y"), 2, 1e-4);
  step();
  EXPECT_EQ(input->axis("Mouse X"), 0);
  EXPECT_EQ(input->axis("No Such Axis"), 0);
}

TEST_F(InputTest, TouchesTakenByWidgetsDoNotLook) {
  SceneObject* canvas = world->create_object("Canvas");
  canvas->add_component<Canvas>();
  auto* panel = world->create_object("Blocker", canvas)->add_component<Panel>();
  panel->place({1, 0}, {0, 0}, {400, 400}, {1, 0});  // the top-right corner
  // The touch starts in the right half, where a drag of 100 would read 10, but the panel lies
  // under it and takes it.
  run("pointer 1000 100 down");
  step();
  run("pointer 1100 100 move");
  step();
  EXPECT_EQ(input->axis("Mouse X"), 0);
}

// Past the dead zone the rest is stretched to the full range: (0.6 - 0.2) / (1 - 0.2) is 0.5.
// Without that the stick would jump from 0 to 0.2 at the edge.
TEST_F(InputTest, JoystickShapesDeadZoneAndClamps) {
  Joystick j;
  j.dead_zone = 0.2f;
  struct Case {
    Vec2 raw, want;
  } cases[] = {
      {{0.1f, 0.1f}, {0, 0}},            // inside the dead zone
      {{1, 0}, {1, 0}},                  // full throw stays full
      {{0.6f, 0}, {0.5f, 0}},            // rescaled past the dead zone
      {{0, -3}, {0, -1}},                // clamped
      {{1, 1}, {1, 1}},                  // a keyboard diagonal reads full on both
      {{NAN, 0}, {0, 0}},                // garbage reads 0
  };
  for (const auto& c : cases) {
    Vec2 v = j.shape(c.raw);
    EXPECT_NEAR(v.x, c.want.x, 1e-5) << c.raw.x << "," << c.raw.y;
    EXPECT_NEAR(v.y, c.want.y, 1e-5) << c.raw.x << "," << c.raw.y;
  }
}

TEST_F(InputTest, JoystickFollowsItsTouchKeysAndTheConsole) {
  SceneObject* canvas = world->create_object("Canvas");
  canvas->add_component<Canvas>();
  auto* stick = world->create_object("Stick", canvas)->add_component<Joystick>();
  stick->place({0, 0}, {200, 500}, {200, 200});
  stick->radius = 100;
  // No dead zone, so that the readings below are plain fractions of the radius.
  stick->dead_zone = 0;
  run("pointer 200 500 down");
  step();
  // 50 of the radius of 100 on each axis; y falls from 500 to 450, which is up and so positive.
  run("pointer 250 450 move");  // right and up, half the radius each
  step();
  EXPECT_NEAR(stick->horizontal, 0.5f, 1e-5);
  EXPECT_NEAR(stick->vertical, 0.5f, 1e-5);
  run("pointer 600 500 move");  // far out: the knob stops at the rim
  step();
  EXPECT_NEAR(stick->horizontal, 1, 1e-5);
  EXPECT_EQ(input->axis("Mouse X"), 0);  // the stick's touch does not look
  run("pointer 600 500 up");
  // Letting go centres the stick.
  step();
  EXPECT_EQ(stick->horizontal, 0);

  run("key a down");
  // The first `up` is the name of the arrow key, the second word is what happens to it.
  run("key up down");
  step();
  EXPECT_EQ(stick->horizontal, -1);
  EXPECT_EQ(stick->vertical, 1);
  // Both keys are let go first, so that the console value is the only input to the stick; its -2
  // is clamped to -1.
  run("key a up");
  run("key up up");
  run("joystick 0.25 -2");
  step();
  EXPECT_NEAR(stick->horizontal, 0.25f, 1e-5);
  EXPECT_EQ(stick->vertical, -1);
  stick->object().set_active(false);
  // Read without a step: deactivating the stick clears it at once, so a hidden stick cannot keep a
  // tank driving.
  EXPECT_EQ(stick->horizontal, 0);
}

TEST_F(InputTest, JoystickPressAndReleaseCallTheirHandlers) {
  SceneObject* canvas = world->create_object("Canvas");
  canvas->add_component<Canvas>();
  auto* stick = world->create_object("Stick", canvas)->add_component<Joystick>();
  stick->place({0, 0}, {200, 500}, {200, 200});
  auto* rx = world->create_object("Tank")->add_component<Tappable>();
  // A handler is an object with the names of a component and one of its methods, looked up when
  // the stick is pressed.
  stick->on_press.push_back({&rx->object(), "Tappable", "Pressed", {}, false});
  stick->on_release.push_back({&rx->object(), "Tappable", "Released", {}, false});
  click(200, 500);  // a touch at the centre holds the stick though it reads 0
  EXPECT_EQ(rx->events, "PR");
  run("key w down");
  // Three frames of holding add a single press: the handlers follow changes, not the state.
  step(3);
  run("key w up");
  step();
  EXPECT_EQ(rx->events, "PRPR");
}

TEST_F(InputTest, SecondaryPointerButtonsAreNamed) {
  // Mouse buttons go through the same key lines, under names that end in the button's number.
  run("key mouse1 tap");
  step();
  EXPECT_TRUE(input->mouse_button_down(1));
  EXPECT_FALSE(input->mouse_button_down(0));
  step();
  EXPECT_TRUE(input->mouse_button_up(1));
  // A pointer press also counts as button 0, so code that reads the mouse works with touches.
  run("pointer 10 10 down");
  step();
  EXPECT_TRUE(input->mouse_button_down(0));
  EXPECT_TRUE(input->mouse_button(0));
}

TEST_F(InputTest, TapsReachTheComponentsOfTheObjectHit) {
  SceneObject* target = world->create_object("Dial");
  auto* a = target->add_component<Tappable>();
  auto* b = target->add_component<Tappable>();
  b->set_enabled(false);
  SceneObject* other = world->create_object("Other");
  auto* c = other->add_component<Tappable>();
  // Picks "Dial" on the screen's left half, nothing on the right (no renderer or physics here).
  std::vector<Vec2> asked;
  // The picker refers to this test's local variables, so it may run only while the test does.
  input->set_tap_picker([&](World&, Vec2 px) -> SceneObject* {
    asked.push_back(px);
    return px.x < 640 ? target : nullptr;
  });
  click(100, 100);
  EXPECT_EQ(a->taps, 1);
  EXPECT_EQ(b->taps, 0);  // disabled
  // The click also ran a frame for the release, which must not ask again.
  ASSERT_EQ(asked.size(), 1u);  // only when the touch goes down
  // At the default height of 720 the point 100 from the top is 620 from the bottom.
  EXPECT_EQ(asked[0], Vec2(100, 620));
  click(1000, 100);
  EXPECT_EQ(a->taps, 1);
  // Goes straight to the named object: the picker never returns this one, so the tap cannot have
  // come through it.
  run("tap /Other");
  step();
  EXPECT_EQ(c->taps, 1);
  // The picker still returns the object, so it is the input module that holds the tap back.
  target->set_active(false);
  click(100, 100);
  EXPECT_EQ(a->taps, 1);
}

// The answer is null instead of a failure, so scenes without a camera can be tapped.
TEST_F(InputTest, WithoutACameraTapsHitNothing) {
  // The default picker goes through the current camera; there is none here.
  EXPECT_EQ(InputModule::pick_with_camera(*world, {10, 10}), nullptr);
}

}  // namespace
}  // namespace tf::testing

namespace tf::testing {

// The wheel counts for one frame; the drag scale sets how far a drag turns the axes; relative
// mouse mode reaches the backend and lets a held left button go when it ends.
TEST_F(InputTest, WheelDragScaleAndRelativeMouse) {
  input->push_wheel(2);
  step();
  EXPECT_EQ(input->wheel(), 2);
  // Turning the wheel counts as input, for the same single frame.
  EXPECT_TRUE(input->any_input_down());
  step();
  EXPECT_EQ(input->wheel(), 0);
  EXPECT_FALSE(input->any_input_down());
  run("wheel -1");
  step();
  EXPECT_EQ(input->wheel(), -1);

  // With this scale 100 points give 100 x 0.01 = 1.
  input->set_drag_scale(0.01f);
  run("drag 100 0");
  step();
  EXPECT_NEAR(input->axis("Mouse X"), 1, 1e-4);
  // Put back, so that what follows runs at the usual scale.
  input->set_drag_scale(InputModule::kDragScale);

  input->set_relative_mouse(true);
  EXPECT_TRUE(input->relative_mouse());
  // Pushed into the module directly, without the console; the key "mouse0" is read as the button
  // "Mouse0".
  input->push_key("mouse0", true);
  step();
  EXPECT_TRUE(input->button("Mouse0"));
  // No release is pushed for the held button: leaving the mode lets it go, with a normal up edge,
  // so it cannot stay stuck.
  input->set_relative_mouse(false);
  step();
  EXPECT_FALSE(input->key("mouse0"));
  EXPECT_TRUE(input->button_up("Mouse0"));
}

}  // namespace tf::testing
