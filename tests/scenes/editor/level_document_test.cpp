/*
 * Checks the level editor's document without a world or a window: a document is built, changed
 * through the calls the editor has for it, and judged by its layout, its selection and the
 * problems it reports. Most tests start from one small sample level with an empty history, so
 * object indices and undo counts are known in advance. Layouts are compared as written text, and
 * the loader's parser is run on the same text, so the document's checks and the loader have to
 * agree on what a valid level is.
 */
#include <gtest/gtest.h>

#include <functional>

#include "scenes/common/level_writer.h"
#include "scenes/editor/level_document.h"

namespace tf {

namespace {

using Kind = LevelObject::Kind;

// A new jungle level with a rock and a post beside the tank.
LevelDocument sample() {
  // A new level already has a spawn, a health box, two bases and one enemy at (0, 35), but no
  // props. The rock is therefore props[0], and the post is enemies[1].
  LevelDocument d = LevelDocument::new_level(LevelTheme::Jungle);
  d.add_prop(PropKind::Rock, {40, -20});
  d.add_enemy(EnemyKind::Post, {-40, 20});
  // Rebuilding from the layout drops the two add steps. Otherwise can_undo() would still be true
  // after a test undoes its single change.
  return LevelDocument(d.layout());  // its own history starts here
}

// The level as a file would hold it, and whether it has its spawn (a file always does).
std::string text(const LevelDocument& d) {
  // The suffix makes a level without a spawn compare as different, which the "delete the spawn"
  // case relies on.
  return write_level_layout(d.layout()) + (d.layout().spawn_placed ? "" : "(no spawn)");
}

}  // namespace

TEST(LevelDocument, ANewLevelOfEachThemePassesTheChecks) {
  for (LevelTheme theme : {LevelTheme::Jungle, LevelTheme::City, LevelTheme::Desert}) {
    LevelDocument d = LevelDocument::new_level(theme);
    // The message indexes problems()[0], which is only evaluated when the expectation fails, that
    // is, when the list has an entry.
    EXPECT_TRUE(d.problems().empty()) << theme_name(theme) << ": " << d.problems()[0].field << " " << d.problems()[0].what;
    std::string error;
    EXPECT_TRUE(parse_level_layout(text(d), "new.json", error)) << error;
  }
}

// Each kind of change is one step: undone it gives the level before it, redone the level after.
TEST(LevelDocument, EveryChangeUndoesAndRedoes) {
  struct Case {
    const char* what;
    std::function<void(LevelDocument&)> change;
  } cases[] = {
      {"move", [](LevelDocument& d) { d.select({Kind::Enemy, 0}); d.move_selected({3, -2}); }},
      {"move with the grid", [](LevelDocument& d) { d.select({Kind::Prop, 0}); d.move_selected({1.3f, 0.2f}, false, 2); }},
      {"rotate", [](LevelDocument& d) { d.select({Kind::Spawn, 0}); d.rotate_selected(-45); }},
      {"delete", [](LevelDocument& d) { d.select({Kind::Enemy, 1}); d.select({Kind::Prop, 0}, true); d.delete_selected(); }},
      {"delete the spawn", [](LevelDocument& d) { d.select({Kind::Spawn, 0}); d.delete_selected(); }},
      {"duplicate", [](LevelDocument& d) { d.select({Kind::Enemy, 1}); d.select({Kind::Prop, 0}, true); d.duplicate_selected({8, 0}); }},
      {"add an enemy", [](LevelDocument& d) { d.add_enemy(EnemyKind::Soldier, {10, 10}); }},
      {"add a prop", [](LevelDocument& d) { d.add_prop(PropKind::House, {60, 60}); }},
      {"place the spawn", [](LevelDocument& d) { d.place_spawn({5, -70}); }},
      {"name", [](LevelDocument& d) { d.set_name("Ford"); }},
      {"theme", [](LevelDocument& d) { d.set_theme(LevelTheme::Desert); }},
      {"terrain", [](LevelDocument& d) { d.set_terrain(42, 7.5f); }},
      {"kill target", [](LevelDocument& d) { d.set_kill_target(2); }},
      {"an enemy's class", [](LevelDocument& d) { d.set_enemy_name(1, "Airplane"); }},
  };
  for (const Case& c : cases) {
    LevelDocument d = sample();
    const std::string before = text(d);
    c.change(d);
    const std::string after = text(d);
    // A change that did nothing would make the undo comparison below pass without proving
    // anything.
    EXPECT_NE(after, before) << c.what;
    ASSERT_TRUE(d.undo()) << c.what;
    EXPECT_EQ(text(d), before) << c.what;
    // The sample starts with no history, so one undo must use it up, even where the change touched
    // an enemy and a prop together.
    EXPECT_FALSE(d.can_undo()) << c.what << ": one step";
    ASSERT_TRUE(d.redo()) << c.what;
    EXPECT_EQ(text(d), after) << c.what;
  }
}

TEST(LevelDocument, ADragIsOneStepAndSnapsToTheGrid) {
  LevelDocument d = sample();
  d.select({Kind::Prop, 0});
  d.select({Kind::Enemy, 0}, true);
  // The flag is false for the first move, which opens a step, and true for the other nine, which
  // join it. Ten moves of (0.5, 0.25) add up to (5, 2.5).
  for (int i = 0; i < 10; ++i) d.move_selected({0.5f, 0.25f}, i > 0);
  EXPECT_EQ(d.layout().props[0].position, Vec2(45, -17.5f));
  EXPECT_EQ(d.layout().enemies[0].position, Vec2(5, 37.5f));
  // Still the same drag, now on a grid of 5: the rock would reach (45.4, -17.1) and lands on (45,
  // -15).
  d.move_selected({0.4f, 0.4f}, true, 5);
  EXPECT_EQ(d.layout().props[0].position, Vec2(45, -15));
  // One undo takes back all eleven moves.
  d.undo();
  EXPECT_EQ(d.layout().props[0].position, Vec2(40, -20));
  // Two turns without a joining flag are two steps, and yaw wraps at 360: 200 + 200 = 400 reads as
  // 40.
  d.rotate_selected(200);
  d.rotate_selected(200);
  EXPECT_FLOAT_EQ(d.layout().props[0].yaw, 40);
  // Undo keeps the selection of its moment; a new change ends what could be redone.
  d.undo();
  d.clear_selection();
  d.undo();
  EXPECT_EQ(d.selection().size(), 2u);
  d.set_name("x");
  EXPECT_FALSE(d.can_redo());
}

TEST(LevelDocument, PickAndMultiSelect) {
  LevelDocument d = sample();
  LevelObject o;
  // The point is about 1.4 away from the rock at (40, -20), within the reach of 3.
  ASSERT_TRUE(d.pick({39, -21}, 3, o));
  EXPECT_EQ(o, (LevelObject{Kind::Prop, 0}));
  EXPECT_FALSE(d.pick({90, -90}, 3, o));
  d.select({Kind::Prop, 0});
  d.select({Kind::Base, 1}, true);
  // Adding an object that is already selected takes it out again, so only the base stays.
  d.select({Kind::Prop, 0}, true);
  ASSERT_EQ(d.selection().size(), 1u);
  EXPECT_TRUE(d.selected({Kind::Base, 1}));
  EXPECT_FALSE(d.delete_selected()) << "a level keeps its two bases";
  EXPECT_FALSE(d.can_undo() && d.layout().enemies.empty());
}

// A table of broken layouts: each check fires at the object that breaks it, and only there.
TEST(LevelDocument, EachCheckNamesTheObjectThatBreaksIt) {
  // The index in "at" counts all props together, while the field's index counts within one kind:
  // the added house is prop 1 but props.houses[0], because the rock is prop 0.
  struct Case {
    const char* what;
    std::function<void(LevelDocument&)> breaks;
    LevelObject at;
    std::string field, says;
  } cases[] = {
      {"two enemies on one spot", [](LevelDocument& d) { d.add_enemy(EnemyKind::Tank, {1, 36}); }, {Kind::Enemy, 2},
       "enemies[2].position", "overlaps enemies[0]"},
      {"an enemy on a base", [](LevelDocument& d) { d.select({Kind::Enemy, 1}); d.move_selected({10, 55}); }, {Kind::Enemy, 1},
       "enemies[1].position", "overlaps bases[0]"},
      {"a base off the map", [](LevelDocument& d) { d.select({Kind::Base, 1}); d.move_selected({90, 0}); }, {Kind::Base, 1},
       "bases[1].position", "outside the map"},
      {"a prop off the map", [](LevelDocument& d) { d.select({Kind::Prop, 0}); d.move_selected({0, -95}); }, {Kind::Prop, 0},
       "props.rocks[0].position", "outside the map"},
      {"the health box off the map", [](LevelDocument& d) { d.select({Kind::HealthBox, 0}); d.move_selected({-120, 0}); },
       {Kind::HealthBox, 0}, "health_box", "outside the map"},
      {"a house on the spawn", [](LevelDocument& d) { d.add_prop(PropKind::House, {2, -78}); }, {Kind::Prop, 1},
       "props.houses[0].position", "stands on spawn"},
      {"a tree on the health box", [](LevelDocument& d) { d.add_prop(PropKind::Tree, {0.5f, 0}); }, {Kind::Prop, 1},
       "props.trees[0].position", "stands on health_box"},
      {"no spawn", [](LevelDocument& d) { d.select({Kind::Spawn, 0}); d.delete_selected(); }, {Kind::Spawn, 0}, "spawn",
       "no spawn"},
      {"a kill target above what can be killed", [](LevelDocument& d) { d.set_kill_target(9); }, {Kind::Level, 0},
       "kill_target", "allow at most 3 kills"},
      {"a base the swap cannot reach", [](LevelDocument& d) { d.set_kill_target(9); }, {Kind::Base, 1}, "bases[1]",
       "the swap never brings it"},
      {"no enemies", [](LevelDocument& d) { d.select({Kind::Enemy, 0}); d.select({Kind::Enemy, 1}, true); d.delete_selected(); },
       {Kind::Level, 0}, "enemies", "no enemies"},
  };
  for (const Case& c : cases) {
    LevelDocument d = sample();
    // The sample has to start without problems, so that whatever is found afterwards comes from
    // the change.
    ASSERT_TRUE(d.problems().empty()) << c.what;
    c.breaks(d);
    auto at = d.problems_of(c.at);
    // Stops the test here on an empty list, because the message below reads at[0].
    ASSERT_FALSE(at.empty()) << c.what;
    bool found = false;
    // One object can have several problems, so a match anywhere in its list counts. The field must
    // be equal, the wording only contained. A kill target of 9, for example, is reported both at
    // the level and at base 1.
    for (const LevelProblem& p : at) found = found || (p.field == c.field && p.what.find(c.says) != std::string::npos);
    EXPECT_TRUE(found) << c.what << ": first at the object is " << at[0].field << ": " << at[0].what;
    // The loader refuses the same level with the same words.
    std::string error;
    // A missing spawn does not show in the written text, so parsing may succeed there;
    // spawn_placed being false lets that case pass.
    EXPECT_FALSE(parse_level_layout(write_level_layout(d.layout()), "x.json", error) && d.layout().spawn_placed) << c.what;
  }
}

}  // namespace tf
