/*
 * Checks level loading from both sides. The built-in files must load with the theme, health-box
 * carrier and enemy count that the game's own tables ask for, and a small valid level, spoiled by
 * one edit at a time, must be refused with a message naming the file and the field. Levels count
 * from 1 in the layouts, while the tables are asked with level - 1.
 */
#include <gtest/gtest.h>

#include "game/battle/damage_manager_tank.h"
#include "game/battle/game_manager.h"
#include "scenes/common/level_data.h"

namespace tf {

TEST(LevelData, EveryLevelFileLoadsAndCanBeWon) {
  for (int level = 1; level <= 11; ++level) {
    std::string error;
    auto layout = load_level_layout(level, error);
    ASSERT_TRUE(layout) << error;
    EXPECT_EQ(layout->level, level);
    // Both limits are inclusive: level 4 is still jungle and level 8 still city, which leaves 9 to
    // 11 as desert.
    LevelTheme expected = level <= 4 ? LevelTheme::Jungle : level <= 8 ? LevelTheme::City : LevelTheme::Desert;
    EXPECT_EQ(layout->theme, expected) << level;
    // The level's health-box carrier is among its enemies.
    const char* carrier = DamageManagerTank::health_box_name(level - 1);
    bool found = false;
    for (auto& e : layout->enemies) found = found || e.name == carrier;
    EXPECT_TRUE(found) << "level " << level << " has no " << carrier;
    // Enough enemies for the win count, with the first base up from the start.
    const auto* row = GameManager::kill_row(level - 1);
    ASSERT_NE(row, nullptr);
    EXPECT_GE(static_cast<int>(layout->enemies.size()) + 2, row->win_count) << level;
  }
}

TEST(LevelData, BadFilesNameTheFileAndField) {
  const std::string good = R"({"level":1,"theme":"jungle","terrain":{"size":200,"height":4,"seed":3},
    "spawn":{"position":[0,0,-80],"yaw":0},"health_box":[1,2],
    "enemies":[{"kind":"tank","name":"Black Track","position":[0,40],"yaw":180,"hp":300}],
    "bases":[{"name":"Base","position":[-30,70]},{"name":"Base","position":[30,70]}],
    "props":{"river":false,"trees":[{"position":[50,0]}]}})";
  std::string error;
  ASSERT_TRUE(parse_level_layout(good, "x.json", error)) << error;
  struct Case {
    std::string from, to, message;
  } cases[] = {
      {R"("theme":"jungle")", R"("theme":"moon")", "x.json: theme: expected jungle, city or desert"},
      {R"("size":200)", R"("size":"big")", "x.json: terrain.size: expected a number"},
      {R"("position":[0,40])", R"("position":[0])", "x.json: enemies[0].position: expected 2 numbers"},
      {R"("position":[0,40])", R"("position":[0,4000])", "x.json: enemies[0].position: coordinates must be within"},
      {R"("kind":"tank")", R"("kind":"dragon")", "x.json: enemies[0].kind: expected tank, post or soldier"},
      {R"("hp":300)", R"("hp":-5)", "x.json: enemies[0].hp: must be between"},
      {R"({"name":"Base","position":[30,70]})", "", "x.json: bases: expected exactly two bases"},
      {R"("river":false)", R"("river":0)", "x.json: props.river: expected true or false"},
      {R"("health_box":[1,2],)", "", "x.json: health_box: missing"},
      {R"({"level")", R"({"levle")", "x.json: levle: unknown key \"levle\" at line 1, column 2"},
      {"}", "", "x.json: not valid JSON"},
  };
  for (auto& c : cases) {
    std::string text = good;
    // The lone brace is sought from the end, so that the top-level object is the one left open; a
    // search from the start would hit the brace closing terrain.
    size_t at = c.from == "}" ? text.rfind('}') : text.find(c.from);
    ASSERT_NE(at, std::string::npos) << c.from;
    text.replace(at, c.from.size(), c.to);
    // The health_box and brace rows have an empty replacement too, so the start of the searched
    // text picks out the base. With the comma left in, the text would be invalid JSON and never
    // reach the count of bases.
    if (c.to.empty() && c.from.rfind("{\"name\"", 0) == 0) {
      // drop the comma left before the removed base
      size_t comma = text.find("},]");
      if (comma != std::string::npos) text.erase(comma + 1, 1);
    }
    // A message left by the row before must not satisfy this one.
    error.clear();
    EXPECT_FALSE(parse_level_layout(text, "x.json", error)) << c.message;
    EXPECT_NE(error.find(c.message), std::string::npos) << "got: " << error;
  }
}

}  // namespace tf
