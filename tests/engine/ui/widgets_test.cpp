// Layout, hit-testing, button bindings, sliders, input fields and the immediate GUI, headless.
#include <gtest/gtest.h>

#include <utility>

#include "engine/ui/module_world.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/gui.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/label.h"
#include "engine/ui/slider.h"

namespace tf::testing {
namespace {

// Receives bound handlers.
class Receiver : public Component {
  TF_COMPONENT(Receiver)
 public:
  int clicks = 0;
  std::string last;
  float value = -1;
  void Clicked() { ++clicks; }
  void Named(std::string s) { last = s; ++clicks; }
  void Amount(int n) { clicks += n; }
  void Value(float v) { value = v; }
};
TF_COMPONENT_TYPE(Receiver) {
  t.field("clicks", &Receiver::clicks);
  t.handler("Clicked", &Receiver::Clicked);
  t.handler("Named", &Receiver::Named);
  t.handler("Amount", &Receiver::Amount);
  t.handler("Value", &Receiver::Value);
}

// Draws with the immediate GUI.
class Gui : public Component {
  TF_COMPONENT(Gui)
 public:
  int clicks = 0;
  void on_gui() override {
    gui::label(world(), {10, 10, 200, 30}, "score");
    if (gui::button(world(), {100, 100, 200, 80}, "Go")) ++clicks;
  }
};
TF_COMPONENT_TYPE(Gui) {}

// Counts its updates; takes another widget away from its own update when told to.
class Ticker : public Widget {
  TF_COMPONENT(Ticker)
 public:
  int updates = 0;
  Widget* take_away = nullptr;
  void ui_update(UiModule&) override {
    ++updates;
    if (Widget* w = std::exchange(take_away, nullptr)) w->object().set_active(false);
  }
};
TF_COMPONENT_TYPE(Ticker) { t.inherit<Widget>(); }

class UiTest : public ModuleWorld {
 protected:
  void SetUp() override {
    ModuleWorld::SetUp();
    root = world->create_object("Canvas");
    root->add_component<Canvas>();
    receiver = world->create_object("Receiver")->add_component<Receiver>();
  }
  template <typename W>
  W* make(const char* name, SceneObject* parent, Vec2 center, Vec2 size) {
    W* w = world->create_object(name, parent)->add_component<W>();
    w->place({0, 0}, center, size);
    return w;
  }
  SceneObject* root = nullptr;
  Receiver* receiver = nullptr;
};

TEST_F(UiTest, LayoutByAnchorsPivotAndSize) {
  struct Case {
    Vec2 amin, amax, pivot, pos, size;
    UiRect want;
  } cases[] = {
      {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100}, {540, 310, 200, 100}},  // centred
      {{0, 0}, {0, 0}, {0, 0}, {10, 20}, {50, 40}, {10, 20, 50, 40}},                        // top-left
      {{1, 1}, {1, 1}, {1, 1}, {-10, -10}, {100, 50}, {1170, 660, 100, 50}},                  // bottom-right
      {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -20}, {10, 10, 1260, 700}},                // stretched, inset
      {{0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 80}, {0, 640, 1280, 80}},                       // bottom bar
  };
  Panel* parent = make<Panel>("Parent", root, {0, 0}, {0, 0});
  parent->stretch();
  for (const auto& c : cases) {
    Image* w = make<Image>("W", &parent->object(), {0, 0}, {0, 0});
    w->anchor_min = c.amin;
    w->anchor_max = c.amax;
    w->pivot = c.pivot;
    w->position = c.pos;
    w->size = c.size;
    ui->layout();
    EXPECT_EQ(w->rect(), c.want) << w->rect().x << "," << w->rect().y << " " << w->rect().w << "x" << w->rect().h;
    world->destroy(&w->object());
    step();
  }
}

TEST_F(UiTest, ChildrenLayOutInTheirParentAndTheCanvasFollowsTheScreen) {
  Panel* panel = make<Panel>("Panel", root, {0, 0}, {400, 200});
  panel->place({0.5f, 0.5f}, {0, 0}, {400, 200});
  Label* label = make<Label>("Label", &panel->object(), {0, 0}, {0, 0});
  label->place({1, 1}, {0, 0}, {100, 20}, {1, 1});
  ui->layout();
  EXPECT_EQ(label->rect(), (UiRect{740, 440, 100, 20}));
  // A 4:3 window twice as tall: the canvas keeps its units and grows taller.
  world->screen().width = 1920;
  world->screen().height = 1440;
  EXPECT_FLOAT_EQ(ui->canvas_scale(), 1.5f);
  EXPECT_EQ(ui->canvas_size(), Vec2(1280, 960));
  ui->layout();
  EXPECT_EQ(panel->rect(), (UiRect{440, 380, 400, 200}));
}

TEST_F(UiTest, HitTestTakesTheTopmostAndBubblesToButtons) {
  Button* below = make<Button>("Below", root, {200, 200}, {200, 100});
  Button* above = make<Button>("Above", root, {250, 200}, {200, 100});
  Label* caption = make<Label>("Caption", &above->object(), {0, 0}, {0, 0});
  caption->stretch();
  caption->raycast_target = true;
  ui->layout();
  EXPECT_EQ(ui->hit_test({120, 200}), below);
  EXPECT_EQ(ui->hit_test({260, 200}), above);  // later sibling draws on top
  bool blocked = true;
  EXPECT_EQ(ui->hit_test({900, 600}, &blocked), nullptr);
  EXPECT_FALSE(blocked);

  // A full-screen blocking panel on top swallows touches; hidden, it does not.
  Panel* blocker = make<Panel>("Blocker", root, {0, 0}, {0, 0});
  blocker->stretch();
  ui->layout();
  EXPECT_EQ(ui->hit_test({260, 200}, &blocked), nullptr);
  EXPECT_TRUE(blocked);
  blocker->object().set_active(false);
  ui->layout();
  EXPECT_EQ(ui->hit_test({260, 200}), above);
}

TEST_F(UiTest, ButtonClicksByPointerRunBindingsWithArguments) {
  Button* b = make<Button>("Fire", root, {300, 300}, {200, 100});
  b->bind(&receiver->object(), "Clicked");
  b->bind(&receiver->object(), "Amount", "Receiver", "10");
  click(300, 300);
  EXPECT_EQ(receiver->clicks, 11);
  // Down inside, up outside: no click; the pressed look shows only while inside. Down and up
  // handlers run either way.
  b->on_down.push_back({&receiver->object(), "Receiver", "Amount", "100", true});
  b->on_up.push_back({&receiver->object(), "Receiver", "Amount", "1000", true});
  run("pointer 300 300 down");
  step();
  EXPECT_EQ(receiver->clicks, 111);
  EXPECT_TRUE(b->pressed());
  run("pointer 600 600 move");
  step();
  EXPECT_FALSE(b->pressed());
  run("pointer 600 600 up");
  step();
  EXPECT_EQ(receiver->clicks, 1111);
  b->on_down.clear();
  b->on_up.clear();
  receiver->clicks = 11;
  // Not interactable: nothing, also from the console.
  b->interactable = false;
  click(300, 300);
  EXPECT_FALSE(try_run("press /Canvas/Fire").ok);
  EXPECT_EQ(receiver->clicks, 11);
}

TEST_F(UiTest, PressRunsTheBoundHandlerAndPlaysTheClick) {
  Button* b = make<Button>("Name", root, {300, 300}, {200, 100});
  b->bind(&receiver->object(), "Named", "", "Ada");
  run("press /Canvas/Name");
  EXPECT_EQ(receiver->last, "Ada");
  ASSERT_FALSE(audio->played().empty());
  EXPECT_EQ(audio->played().back().clip, "click");
  // Through a click source, the click follows that source's switch.
  auto* src = world->create_object("Clicks")->add_component<SoundSource>();
  b->click_source = src;
  src->set_enabled(false);
  uint64_t before = audio->played_count();
  run("press /Canvas/Name");
  EXPECT_EQ(audio->played_count(), before);
  src->set_enabled(true);
  run("press /Canvas/Name");
  EXPECT_EQ(audio->played().back().source, "/Clicks");
  // A binding to a missing handler warns and goes on.
  b->on_click.clear();
  b->bind(&receiver->object(), "NoSuchHandler");
  run("press /Canvas/Name");
  EXPECT_TRUE(log_has("declares handler 'NoSuchHandler'"));
  root->set_active(false);
  Console::Result r = try_run("press /Canvas/Name");
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.error.find("not active"), std::string::npos);
}

TEST_F(UiTest, ClonedButtonsBindToTheirOwnCopies) {
  SceneObject* tmpl = world->create_template("Row");
  auto* rb = tmpl->add_component<Receiver>();
  SceneObject* btn = world->create_template("Buy", tmpl);
  btn->add_component<Button>()->bind(tmpl, "Clicked");
  btn->get_component<Button>()->bind(&receiver->object(), "Clicked");
  SceneObject* copy = world->clone(*tmpl, root);
  step();
  run("press " + copy->find_child("Buy")->path());
  EXPECT_EQ(copy->get_component<Receiver>()->clicks, 1);
  EXPECT_EQ(rb->clicks, 0);
  EXPECT_EQ(receiver->clicks, 1);  // outside the hierarchy: unchanged
}

TEST_F(UiTest, SliderDragsClampAndReportValues) {
  Slider* s = make<Slider>("S", root, {640, 360}, {400, 40});
  s->min_value = 0;
  s->max_value = 10;
  s->whole_numbers = true;
  s->on_value_changed.push_back({&receiver->object(), "Receiver", "Value", {}, false});
  click(540, 360);  // a quarter along
  EXPECT_FLOAT_EQ(s->value, 3);  // 2.5 rounds to 3
  EXPECT_FLOAT_EQ(receiver->value, 3);
  run("pointer 700 360 down");
  step();
  run("pointer 2000 360 move");
  step();
  run("pointer 2000 360 up");
  step();
  EXPECT_FLOAT_EQ(s->value, 10);
  s->set_value(-5);
  EXPECT_FLOAT_EQ(s->value, 0);
}

TEST_F(UiTest, InputFieldLimitsTextAndEndsEdits) {
  InputField* f = make<InputField>("F", root, {640, 360}, {400, 50});
  f->character_limit = 5;
  f->on_end_edit.push_back({&receiver->object(), "Receiver", "Named", {}, false});
  struct Case {
    std::string start, typed, want;
  } cases[] = {
      {"", "abc", "abc"},
      {"abc", "defgh", "abcde"},
      {"", "h\xC3\xA9llo!", "h\xC3\xA9llo"},  // five characters, six bytes
      {"", "a\nb", "ab"},
  };
  for (const auto& c : cases) {
    f->set_text(c.start);
    f->type(c.typed);
    EXPECT_EQ(f->text, c.want) << c.typed;
  }
  f->set_text("h\xC3\xA9");
  f->backspace();
  EXPECT_EQ(f->text, "h");  // the whole two-byte character goes
  f->set_text("");

  click(640, 360);
  EXPECT_TRUE(f->focused());
  input->push_text("Tank");
  step();
  EXPECT_EQ(f->text, "Tank");
  run("key backspace tap");
  step(2);
  EXPECT_EQ(f->text, "Tan");
  run("key return tap");
  step(2);
  EXPECT_FALSE(f->focused());
  EXPECT_EQ(receiver->last, "Tan");
  // A touch elsewhere ends an edit too.
  click(640, 360);
  click(100, 100);
  EXPECT_FALSE(f->focused());
  EXPECT_EQ(receiver->clicks, 2);
}

// Each widget is updated once a frame, in the order they came; one taken away by an earlier
// widget's update in the same pass misses that frame's update, and gets them again once back.
TEST_F(UiTest, AWidgetTakenAwayDuringTheUpdatePassMissesIt) {
  Ticker* first = make<Ticker>("First", root, {100, 100}, {10, 10});
  Ticker* second = make<Ticker>("Second", root, {200, 100}, {10, 10});
  Ticker* third = make<Ticker>("Third", root, {300, 100}, {10, 10});
  step();
  first->take_away = third;
  step();
  EXPECT_EQ(first->updates, 2);
  EXPECT_EQ(second->updates, 2);
  EXPECT_EQ(third->updates, 1);
  third->object().set_active(true);
  step();
  EXPECT_EQ(third->updates, 2);
  EXPECT_EQ(first->updates, 3);
}

TEST_F(UiTest, OnlyActiveWidgetsAreDrawnInOrder) {
  Panel* panel = make<Panel>("Panel", root, {640, 360}, {400, 300});
  Label* label = make<Label>("L", &panel->object(), {0, 0}, {100, 30});
  label->text = "Paused";
  step();
  ASSERT_GE(drawn->last_frame().size(), 2u);
  EXPECT_EQ(drawn->last_frame()[0].kind, UiDrawRecord::Rect);  // the panel, below its label
  EXPECT_TRUE(drawn->drew_text("Paused"));
  panel->object().set_active(false);
  step();
  EXPECT_FALSE(drawn->drew_text("Paused"));
}

// The drawing order follows the hierarchy while other objects come and go and widgets move.
TEST_F(UiTest, DrawingOrderFollowsTheHierarchyAsObjectsComeGoAndMove) {
  auto texts = [&] {
    std::string out;
    for (const auto& r : drawn->last_frame())
      if (r.kind == UiDrawRecord::Text) out += r.text;
    return out;
  };
  auto label = [&](const char* text, SceneObject* parent) {
    Label* l = make<Label>(text, parent, {640, 360}, {100, 30});
    l->text = text;
    return l;
  };
  SceneObject* spacer = world->create_object("Spacer", root);  // no widget, before the labels
  Label* a = label("a", root);
  label("b", root);
  Label* c = label("c", root);
  step();
  EXPECT_EQ(texts(), "abc");
  // Objects without widgets created and destroyed around them change nothing.
  world->destroy(spacer);
  world->create_object("Later", root);
  world->create_object("Elsewhere");
  step(2);
  EXPECT_EQ(texts(), "abc");
  // A widget moved under a later sibling draws after it; a new one draws last.
  a->object().set_parent(&c->object());
  step();
  EXPECT_EQ(texts(), "bca");
  label("d", root);
  step();
  EXPECT_EQ(texts(), "bcad");
  world->destroy(&c->object());  // takes its child along
  step(2);
  EXPECT_EQ(texts(), "bd");
}

TEST_F(UiTest, ImmediateButtonsClickOnceInTheGuiPass) {
  SceneObject* o = world->create_object("Gui");
  auto* g = o->add_component<Gui>();
  click(200, 140);  // virtual == pixels at 1280x720
  EXPECT_EQ(g->clicks, 1);
  step(3);
  EXPECT_EQ(g->clicks, 1);
  EXPECT_TRUE(drawn->drew_text("score"));
  EXPECT_TRUE(drawn->drew_text("Go"));
  // Outside the GUI pass nothing clicks.
  EXPECT_FALSE(gui::button(*world, {100, 100, 200, 80}, "Go"));
}

TEST_F(UiTest, ImmediateButtonsHoldThePointerAndLabelStylesPersist) {
  world->create_object("Gui")->add_component<Gui>();
  step();
  run("pointer 150 120 down");  // on the button of the last pass
  step();
  EXPECT_TRUE(gui::hot_control(*world));
  run("pointer 150 120 up");
  step();
  run("pointer 600 600 down");  // elsewhere
  step();
  EXPECT_FALSE(gui::hot_control(*world));
  run("pointer 600 600 up");
  step();

  gui::label_style(*world).font_px = 25;
  gui::label_style(*world).alignment = TextAlign::UpperRight;
  step(2);
  EXPECT_FLOAT_EQ(gui::label_style(*world).font_px, 25);  // kept across passes
  EXPECT_TRUE(drawn->drew_text("score"));
}

}  // namespace
}  // namespace tf::testing
