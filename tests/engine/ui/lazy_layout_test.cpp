// A headless run that keeps no drawn frames lays widgets out only when their rectangles are
// asked for, with the answers an every-frame layout gives.
#include <gtest/gtest.h>

#include "common/headless_world.h"
#include "engine/backends/null/ui_null.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_module.h"
#include "engine/ui/widget.h"

namespace tf::testing {

// Places its widget at a given x and counts the times it was asked to.
class CountingPlacer : public Component, public WidgetPlacer {
  TF_COMPONENT(CountingPlacer)
 public:
  float x = 0;
  int placed = 0;
  void on_activate() override { get_component<Widget>()->set_placer(this); }
  void place(Widget& w) override {
    ++placed;
    w.position = {x, 0};
  }
};
TF_COMPONENT_TYPE(CountingPlacer) {}

class LazyLayout : public HeadlessWorld {
 protected:
  void SetUp() override {
    HeadlessWorld::SetUp();
    add_ui_module(*world, std::make_unique<NullUi>(false));
    SceneObject* root = world->create_object("Canvas");
    root->add_component<Canvas>();
    SceneObject* panel = world->create_object("Panel", root);
    outer = panel->add_component<Widget>();
    outer->place({0.5f, 0.5f}, {0, 0}, {400, 200});
    SceneObject* bar = world->create_object("Bar", panel);
    inner = bar->add_component<Widget>();
    inner->place({0, 0}, {0, 0}, {10, 10}, {0, 0});
    placer = bar->add_component<CountingPlacer>();
  }
  Widget* outer = nullptr;
  Widget* inner = nullptr;
  CountingPlacer* placer = nullptr;
};

TEST_F(LazyLayout, NothingIsLaidOutUntilAsked) {
  step(10);
  EXPECT_EQ(placer->placed, 0);
  // Asked: laid out then, inside its laid-out parent (the canvas is 1280 x 720).
  EXPECT_FLOAT_EQ(inner->rect().x, 440);
  EXPECT_FLOAT_EQ(inner->rect().y, 260);
  EXPECT_EQ(placer->placed, 1);
  EXPECT_FLOAT_EQ(outer->rect().w, 400);
}

TEST_F(LazyLayout, OneLayoutAFrameFromTheFieldsAsTheyAreWhenAsked) {
  step();
  placer->x = 5;
  outer->position = {100, 0};
  EXPECT_FLOAT_EQ(inner->rect().x, 545);
  outer->position = {0, 0};  // moved after this frame's layout: seen in the next one
  EXPECT_FLOAT_EQ(inner->rect().x, 545);
  EXPECT_EQ(placer->placed, 1);
  step();
  EXPECT_FLOAT_EQ(inner->rect().x, 445);
  EXPECT_EQ(placer->placed, 2);
}

TEST_F(LazyLayout, AWidgetThatCameAfterTheLayoutPointWaitsForTheNextOne) {
  step();
  SceneObject* late = world->create_object("Late", &outer->object());
  auto* w = late->add_component<Widget>();
  w->place({0, 0}, {0, 0}, {10, 10}, {0, 0});
  EXPECT_FLOAT_EQ(w->rect().w, 0) << "not laid out before the next frame's layout point";
  step();
  EXPECT_FLOAT_EQ(w->rect().x, 440);
  late->set_active(false);
  outer->position = {100, 0};
  step();
  EXPECT_FLOAT_EQ(w->rect().x, 440) << "an inactive widget keeps its last layout";
}

}  // namespace tf::testing
