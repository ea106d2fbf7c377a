// The number dial: twelve 3-degree steps a turn, positions 1..9 then 0, whole turns that end
// exactly, touches anywhere on a collider, subscriptions that end with their subscribers.
#include <gtest/gtest.h>

#include <vector>

#include "game/side/rotatefff.h"
#include "side_fixture.h"

namespace tf::testing {

namespace {

// Records what the dial announces, for as long as it exists.
class DialListener : public Component {
  TF_COMPONENT(DialListener)
 public:
  static inline std::vector<int> heard;
  void on_create() override {
    Rotatefff::Rotated.subscribe(this, [](const std::string&, int n) { heard.push_back(n); });
  }
};
TF_COMPONENT_TYPE(DialListener) {}

class Dial : public SideWorld {
 protected:
  void SetUp() override {
    SideWorld::SetUp();
    Rotatefff::Rotated.clear();
    DialListener::heard.clear();
    Rotatefff::Rotated.subscribe(world->create_object("Log")->add_component<DialListener>(),
                                 [this](const std::string& name, int n) { names.push_back(name + ":" + std::to_string(n)); });
    camera_at({0, 0, -10});
    SceneObject* o = world->create_object("Wheel");
    o->add_component<BoxCollider>()->size = {4, 4, 0.5f};
    dial = o->add_component<Rotatefff>();
    step();
  }
  void TearDown() override {
    Rotatefff::Rotated.clear();
    SideWorld::TearDown();
  }
  // The dial's angle about y in degrees, 0..360.
  float angle() const {
    Quat q = dial->transform().local_rotation();
    float a = glm::degrees(2 * std::atan2(q.y, q.w));
    a = std::fmod(a + 720.f, 360.f);
    return a > 359.99f ? 0 : a;
  }
  void turn_once() {
    dial->RotateWheel();
    for (int i = 0; i < 40 && !dial->turn_allowed(); ++i) step();
  }
  std::vector<std::string> names;
  Rotatefff* dial = nullptr;
};

}  // namespace

TEST_F(Dial, ATurnIsTwelveStepsOfThreeDegrees) {
  dial->RotateWheel();
  std::vector<float> angles{angle()};  // the first step runs at once
  while (!dial->turn_allowed() && angles.size() < 40) {
    step();
    angles.push_back(angle());
  }
  ASSERT_GE(angles.size(), 12u);
  for (size_t k = 0; k < 12; ++k) EXPECT_NEAR(angles[k], 3.f * static_cast<float>(k + 1), 1e-3f) << "step " << k;
  EXPECT_NEAR(angles.back(), 36, 1e-3f);
  EXPECT_EQ(dial->number_shown(), 1);
  EXPECT_EQ(names, std::vector<std::string>{"Wheel:1"});
}

TEST_F(Dial, TenTurnsComeBackToTheStartAndWrapToZero) {
  for (int i = 0; i < 10; ++i) turn_once();
  EXPECT_EQ(DialListener::heard, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 0}));
  EXPECT_NEAR(angle(), 0, 1e-4f);
  // Many turns later the dial still sits exactly on its positions.
  for (int i = 0; i < 103; ++i) turn_once();
  EXPECT_EQ(dial->number_shown(), 3);
  EXPECT_NEAR(angle(), 108, 1e-3f);
}

TEST_F(Dial, TapsDuringATurnAreIgnored) {
  dial->RotateWheel();
  step(3);
  run("tap /Wheel");
  dial->RotateWheel();
  for (int i = 0; i < 60; ++i) step();
  EXPECT_EQ(DialListener::heard, std::vector<int>{1});
  run("tap /Wheel");
  step(30);
  EXPECT_EQ(DialListener::heard, (std::vector<int>{1, 2}));
}

// A finger held over any collider (the wall, not the dial) turns it again and again; one held
// over nothing does not.
TEST_F(Dial, AHeldTouchOverAnyColliderKeepsTurning) {
  SceneObject* wall = world->create_object("Wall");
  wall->transform().set_position({8, 0, 2});
  wall->add_component<BoxCollider>()->size = {4, 4, 0.5f};
  step();
  pointer({640, 200}, "down");  // above both: sky
  step(60);
  EXPECT_TRUE(DialListener::heard.empty());
  pointer({640, 200}, "up");
  step();
  pointer(virtual_of({8, 0, 2}), "down");
  step(60);  // a second: four turns of twelve frames or a little more
  pointer(virtual_of({8, 0, 2}), "up");
  step(30);
  EXPECT_GE(DialListener::heard.size(), 4u);
  for (size_t i = 0; i < DialListener::heard.size(); ++i) EXPECT_EQ(DialListener::heard[i], static_cast<int>(i + 1) % 10);
}

TEST_F(Dial, ADestroyedSubscriberIsNeverCalled) {
  world->destroy(world->find("Log"));
  step();
  turn_once();
  EXPECT_TRUE(DialListener::heard.empty());
  EXPECT_TRUE(names.empty());
  EXPECT_EQ(Rotatefff::Rotated.count(), 0u);
}

TEST_F(Dial, WithTimeStoppedATurnHoldsAfterItsFirstStep) {
  world->set_time_scale(0);
  dial->RotateWheel();
  step(20);
  EXPECT_NEAR(angle(), 3, 1e-3f);
  EXPECT_FALSE(dial->turn_allowed());
  world->set_time_scale(1);
  for (int i = 0; i < 20; ++i) step();
  EXPECT_NEAR(angle(), 36, 1e-3f);
  EXPECT_EQ(DialListener::heard, std::vector<int>{1});
}

}  // namespace tf::testing
