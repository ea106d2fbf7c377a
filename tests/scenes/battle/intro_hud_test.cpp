// The intro shows none of the battle's interface: every widget of the gameplay group and every
// bar over an enemy is switched off or off the screen from start-up to the hand-over, and all of
// them are on and in place once the hand-over's slides are done.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/engine_world.h"
#include "common/intro_battle.h"
#include "engine/prefs/prefs.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/widget.h"
#include "game/cinematics/camera_manager.h"
#include "game/core/identifiers.h"
#include "scenes/scene_list.h"

namespace tf::testing {
namespace {

class IntroHud : public IntroBattle {
 protected:
  void start(int level) {
    IntroBattle::start(level);
    ASSERT_NE(cm, nullptr);
    ASSERT_TRUE(cm->intro_running());
    for (const char* root : {"Gameplay", "EnemyBars"}) {
      SceneObject* o = world->find(root);
      ASSERT_NE(o, nullptr) << root;
      collect(o, root == std::string("EnemyBars"));
    }
    ASSERT_GE(widgets.size(), 15u);  // the controls, the card, the top lines, the bars
  }
  // Every widget of `o` and below whose object is shown.
  void collect(SceneObject* o, bool bar) {
    if (!o->active_in_hierarchy()) return;
    for (const auto& c : o->components())
      if (auto* w = dynamic_cast<Widget*>(c.get())) widgets.push_back({w, bar});
    for (SceneObject* child : o->children()) collect(child, bar);
  }
  bool on_screen(Widget& w) {
    const Vec2 canvas = ui->canvas_size();
    const UiRect& r = w.rect();
    return r.x < canvas.x && r.x + r.w > 0 && r.y < canvas.y && r.y + r.h > 0;
  }
  void expect_hidden(const std::string& when) {
    for (const Shown& s : widgets)
      EXPECT_FALSE(s.widget->is_active_and_enabled() && on_screen(*s.widget))
          << when << ": " << s.widget->object().path() << " shows under the intro";
  }
  struct Shown {
    Widget* widget;
    bool enemy_bar;  // follows its enemy, which may be out of view
  };
  std::vector<Shown> widgets;
};

TEST_F(IntroHud, NothingOfTheInterfaceShowsUntilTheHandOverBringsItAllIn) {
  for (int level : {0, 6}) {
    widgets.clear();
    ASSERT_NO_FATAL_FAILURE(start(level));
    const std::string at = "level " + std::to_string(level + 1);
    expect_hidden(at + " at start-up");
    step_seconds(10);
    ASSERT_TRUE(cm->intro_running());
    expect_hidden(at + " at 10 s");
    // The level's number is right before the hand-over writes it.
    EXPECT_EQ(world->find("LevelNumber")->get_component<Label>()->text, "Level : " + std::to_string(level + 1));
    SceneObject* skip = cm->visible_skip_button();
    ASSERT_NE(skip, nullptr);
    skip->get_component<Button>()->click();
    step_seconds(1.5);
    ASSERT_TRUE(cm->handed_over());
    for (const Shown& s : widgets) {
      EXPECT_TRUE(s.widget->is_active_and_enabled()) << at << ": " << s.widget->object().path() << " stays off";
      if (!s.enemy_bar) {
        EXPECT_TRUE(on_screen(*s.widget)) << at << ": " << s.widget->object().path() << " stays off the screen";
      }
    }
  }
}

// On the first levels the sequence hands over before the skip button's 30 s are up: the button
// stays, and what the hand-over brings in stays clear of it.
TEST_F(IntroHud, TheSkipButtonLeftAfterTheHandOverCoversNothing) {
  ASSERT_NO_FATAL_FAILURE(start(0));
  step_seconds(23);
  ASSERT_TRUE(cm->handed_over());
  SceneObject* skip = cm->visible_skip_button();
  ASSERT_NE(skip, nullptr);
  const UiRect& k = skip->get_component<Button>()->rect();
  widgets.clear();
  collect(world->find("Gameplay"), false);
  const Vec2 canvas = ui->canvas_size();
  for (const Shown& s : widgets) {
    const UiRect& r = s.widget->rect();
    if (!s.widget->is_active_and_enabled() || r.w >= canvas.x) continue;  // the full-screen cue layer
    const bool apart = r.x >= k.x + k.w || k.x >= r.x + r.w || r.y >= k.y + k.h || k.y >= r.y + r.h;
    EXPECT_TRUE(apart) << s.widget->object().path() << " lies under the skip button";
  }
}

}  // namespace
}  // namespace tf::testing
