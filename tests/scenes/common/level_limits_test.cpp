/*
 * Pins down what level loading refuses and the words it uses, from broken JSON through bad values,
 * crowded placements and stray keys to files that cannot be read, and shows that levels just
 * inside the limits still load. Value and placement cases edit a fresh JSON object and dump it,
 * while syntax and key cases work on raw text, because only there do line, column and repeated
 * keys survive. The file tests load by level number from a temporary folder.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "common/test_dir.h"
#include "scenes/common/level_data.h"

namespace tf {

namespace {

using nlohmann::json;

// A small level 1 that loads: one tank, the two bases, the spawn far from all of them.
json good_level() {
  // Parsed anew on each call, so a case may edit its copy freely. The distances in the expected
  // messages are measured from these positions, so moving the tank, spawn, bases or rock can
  // change them.
  return json::parse(R"({"level":1,"theme":"desert","terrain":{"size":200,"height":4,"seed":3},
    "spawn":{"position":[0,0,-80],"yaw":0},"health_box":[1,2],
    "enemies":[{"kind":"tank","name":"Black Track","position":[0,40],"yaw":180,"hp":300}],
    "bases":[{"name":"Base","position":[-30,70]},{"name":"Base","position":[30,70]}],
    "props":{"river":false,"rocks":[{"position":[50,0],"scale":1.5}]}})");
}

// The outer braces become a JSON object because each inner pair starts with a string; {x, z} holds
// two numbers and becomes an array.
json enemy(const char* kind, float x, float z) {
  return {{"kind", kind}, {"name", "Soldier01"}, {"position", {x, z}}, {"yaw", 0}, {"hp", 100}};
}

// `n` soldiers on a grid 5 m apart, clear of the spawn and the bases.
json soldier_grid(int n) {
  json list = json::array();
  // Nineteen columns run from x = -45 to 45, and each full row moves z up by 5. The 201st soldier
  // has i = 200, so column 10 and row 10: x = 5, z = 10, far short of the bases at z = 70.
  for (int i = 0; i < n; ++i) list.push_back(enemy("soldier", -45.f + 5.f * (i % 19), -40.f + 5.f * (i / 19)));
  return list;
}

// Fails the test if the text loads, but still returns the message for the caller to compare. The
// printed text is cut because some cases hold thousands of enemies.
std::string refusal(const std::string& text) {
  std::string error;
  EXPECT_FALSE(parse_level_layout(text, "x.json", error)) << text.substr(0, 200);
  return error;
}

}  // namespace

// Text that is not JSON: the message says where (line and column from 1) and, when it can, why.
TEST(LevelLimits, SyntaxErrorsGiveLineAndColumn) {
  // Four hundred digits are well-formed JSON but beyond the largest double, about 1.8e308, as is
  // 1e400; both must be reported as too large, not as bad syntax.
  const std::string digits400(400, '7');
  // Columns point at the first character of the offending value. In the first case two spaces, the
  // quoted key, the colon and a space fill columns 1 to 11, so NaN stands at 12; for -Infinity the
  // minus sign is the start.
  struct Case {
    std::string text, message;
  } cases[] = {
      {"{\n  \"level\": NaN\n}", "x.json: not valid JSON at line 2, column 12: NaN and Infinity are not numbers in JSON"},
      {"{\"level\": 1,\n\"terrain\": {\"size\": Infinity}}", "x.json: not valid JSON at line 2, column 21: NaN and Infinity"},
      {"{\"yaw\": -Infinity}", "x.json: not valid JSON at line 1, column 9: NaN and Infinity"},
      {"{\"level\": 1,\n \"hp\": " + digits400 + "}", "x.json: number too large at line 2, column 8"},
      {"{\"level\": 1,\n \"hp\": 1e400}", "x.json: number too large at line 2, column 8"},
      {"{\"level\": 1,\n", "x.json: not valid JSON at line 2, column 1: the text ends too early"},
      {"{\"level\" 1}", "x.json: not valid JSON at line 1, column 10"},
  };
  for (const Case& c : cases) {
    std::string error = refusal(c.text);
    // Compared as a prefix, so a row may leave out the tail of a long message.
    EXPECT_EQ(error.substr(0, c.message.size()), c.message) << "got: " << error;
  }
}

// JSON that is not a level: the message names the field and the rule it breaks.
TEST(LevelLimits, BadValuesAndPlacementsNameTheField) {
  // Distances in the messages run between the two positions: tanks at (0, 40) and (1, 41) are
  // sqrt(2), so 1.4 m, apart. Coordinates are bounded by half the terrain size, so 200 gives +-100
  // and x = 101 is refused.
  struct Case {
    const char* what;
    std::function<void(json&)> edit;
    std::string message;
  } cases[] = {
      {"top-level array", [](json& d) { d = json::array({d}); }, "x.json: the top level: expected an object"},
      {"unsigned beyond every range", [](json& d) { d["terrain"]["seed"] = UINT64_MAX; },
       "x.json: terrain.seed: must be between 0 and 1073741824"},
      {"integer beyond the signed range", [](json& d) { d["enemies"][0]["hp"] = 9223372036854775808ull; },
       "x.json: enemies[0].hp: must be between 1 and 100000"},
      {"huge but finite", [](json& d) { d["spawn"]["yaw"] = 1e300; }, "x.json: spawn.yaw: must be between -360 and 360"},
      {"two enemies on one spot",
       [](json& d) { d["enemies"].push_back(enemy("tank", 1, 41)); },
       "x.json: enemies[1].position: overlaps enemies[0] (1.4 m apart, 4.8 m needed)"},
      {"a soldier just clear of a tank is fine, closer is not",
       [](json& d) { d["enemies"].push_back(enemy("soldier", 3, 40)); },
       "x.json: enemies[1].position: overlaps enemies[0] (3.0 m apart, 3.1 m needed)"},
      {"an enemy on the spawn", [](json& d) { d["enemies"][0]["position"] = {2, -78}; },
       "x.json: enemies[0].position: overlaps spawn"},
      {"the two bases on one spot", [](json& d) { d["bases"][1]["position"] = {-25, 72}; },
       "x.json: bases[1].position: overlaps bases[0]"},
      {"an enemy inside a base", [](json& d) { d["enemies"][0]["position"] = {28, 66}; },
       "x.json: enemies[0].position: overlaps bases[1]"},
      {"3000 stacked", [](json& d) { d["enemies"] = json::array(); for (int i = 0; i < 3000; ++i) d["enemies"].push_back(enemy("tank", 0, 40)); },
       "x.json: enemies: 3000 enemies; a level holds at most 200"},
      {"one past the limit, spread out", [](json& d) { d["enemies"] = soldier_grid(kMaxEnemies + 1); },
       "x.json: enemies: 201 enemies; a level holds at most 200"},
      {"level 10 with one enemy can never be won", [](json& d) { d["level"] = 10; },
       "x.json: kill_target: 1 enemy and the bases allow at most 2 kills; the level is won at 5"},
      {"a kill target beyond the enemies and the bases",
       [](json& d) { d["kill_target"] = 6; d["enemies"].push_back(enemy("post", -40, 10)); d["enemies"].push_back(enemy("post", 40, 10)); },
       "x.json: kill_target: 3 enemies and the bases allow at most 4 kills; the level is won at 6"},
      {"a level of its own must say what wins it", [](json& d) { d.erase("level"); },
       "x.json: kill_target: missing (a level without a `level` says how many kills win it)"},
      {"a rock on an enemy", [](json& d) { d["props"]["rocks"][0]["position"] = {1, 40}; },
       "x.json: props.rocks[0].position: stands on enemies[0] (1.0 m apart, 3.8 m needed)"},
      {"a house on the spawn",
       [](json& d) { d["props"]["houses"] = json::array({{{"position", {0, -75}}, {"width", 2}}}); },
       "x.json: props.houses[0].position: stands on spawn (5.0 m apart, 8.4 m needed)"},
      {"a prop off the map", [](json& d) { d["props"]["rocks"][0]["position"] = {101, 0}; },
       "x.json: props.rocks[0].position: coordinates must be within +-100"},
      {"a tree of a shape there is not", [](json& d) { d["props"]["trees"] = json::array({{{"position", {50, 10}}, {"shape", 4}}}); },
       "x.json: props.trees[0].shape: must be between 0 and 3"},
      {"a house too tall", [](json& d) { d["props"]["houses"] = json::array({{{"position", {50, 20}}, {"height", 9}}}); },
       "x.json: props.houses[0].height: must be between 0.8 and 4"},
      {"props that are not a list", [](json& d) { d["props"]["ruins"] = 3; }, "x.json: props.ruins: expected a list"},
  };
  for (const Case& c : cases) {
    json doc = good_level();
    c.edit(doc);
    std::string error = refusal(doc.dump());
    EXPECT_EQ(error.substr(0, c.message.size()), c.message) << c.what << "\n got: " << error;
  }
}

// A key the layout does not have, or one given twice in an object (only one of the two values
// would count), refuses the file: the message names the key, its field path and where it stands.
TEST(LevelLimits, UnknownAndDuplicateKeysNameKeyPathLineAndColumn) {
  const std::string level = R"({
  "level": 1, "theme": "desert",
  "terrain": {"size": 200, "height": 4, "seed": 3},
  "spawn": {"position": [0, 0, -80], "yaw": 0},
  "health_box": [1, 2],
  "enemies": [
    {"kind": "tank", "name": "Black Track", "position": [0, 40], "yaw": 180, "hp": 300},
    {"kind": "soldier", "name": "Soldier01", "position": [-40, 10], "yaw": 0, "hp": 100}
  ],
  "bases": [{"name": "Base", "position": [-30, 70]}, {"name": "Base", "position": [30, 70]}],
  "props": {"river": false, "trees": [{"position": [50, 0], "yaw": 0}]}
})";
  std::string error;
  ASSERT_TRUE(parse_level_layout(level, "x.json", error)) << error;
  const std::string top_keys = "level, name, theme, terrain, spawn, health_box, kill_target, par_time, enemies, bases and props";
  struct Case {
    std::string from, to, message;
  } cases[] = {
      {R"("level": 1,)", R"("level": 1, "levels": 2,)",
       "x.json: levels: unknown key \"levels\" at line 2, column 15; the keys here are " + top_keys},
      {R"("level": 1,)", R"("level": 99, "level": 1,)", "x.json: level: duplicate key \"level\" at line 2, column 16"},
      // Refused before the values are read: the one out of range is not the one reported.
      {R"("level": 1,)", R"("level": 1, "level": 99,)", "x.json: level: duplicate key \"level\" at line 2, column 15"},
      {R"("hp": 100})", R"("hp": 100, "rank": 2})",
       "x.json: enemies[1].rank: unknown key \"rank\" at line 8, column 90; the keys here are kind, name, position, yaw and hp"},
      {R"("river": false)", R"("river": false, "lakes": 1)",
       "x.json: props.lakes: unknown key \"lakes\" at line 11, column 29; the keys here are river, trees, rocks, houses, "
       "barricades and ruins"},
      {R"("yaw": 0}])", R"("yaw": 0, "size": 2}])",
       "x.json: props.trees[0].size: unknown key \"size\" at line 11, column 71; the keys here are position, yaw, scale "
       "and shape"},
      {R"("seed": 3)", R"("seed": 3, "size": 300)", "x.json: terrain.size: duplicate key \"size\" at line 3, column 52"},
      // Escaped quotes and backslashes in a string before the key do not shift its column.
      {R"("name": "Black Track", "position": [0, 40], "yaw": 180, "hp": 300)",
       R"("name": "Black \"Track\" \\", "position": [0, 40], "yaw": 180, "hp": 300, "hp": 1)",
       "x.json: enemies[0].hp: duplicate key \"hp\" at line 7, column 96"},
      // A key holding a terminal escape is shown escaped, never raw.
      {R"("level": 1,)", R"("level": 1, "\u001b[31m": 0,)",
       "x.json: \"\\u001b[31m\": unknown key \"\\u001b[31m\" at line 2, column 15; the keys here are " + top_keys},
      // A key given twice is refused in any object; an object where a list is expected is the
      // field's error, not its keys'.
      {R"("health_box": [1, 2])", R"("health_box": {"x": 1, "x": 2})",
       "x.json: health_box.x: duplicate key \"x\" at line 5, column 26"},
      {R"("health_box": [1, 2])", R"("health_box": {"x": 1})", "x.json: health_box: expected 2 numbers"},
  };
  for (const Case& c : cases) {
    std::string text = level;
    // The first match is the one edited, so each search text must be long enough to pick its
    // place: "yaw": 0}] with the bracket finds the tree, not the spawn.
    size_t at = text.find(c.from);
    ASSERT_NE(at, std::string::npos) << c.from;
    text.replace(at, c.from.size(), c.to);
    // The whole message is compared, not just its start, so a row also proves that nothing
    // follows, such as a list of keys after a duplicate.
    EXPECT_EQ(refusal(text), c.message) << c.to;
  }
}

TEST(LevelLimits, LevelsAtTheLimitsLoad) {
  struct Case {
    const char* what;
    std::function<void(json&)> edit;
  } cases[] = {
      {"the enemy limit, spread out", [](json& d) { d["enemies"] = soldier_grid(kMaxEnemies); }},
      {"level 10 with just enough enemies for its switch",
       [](json& d) {
         // The tank and two posts make three enemies, which with the first base give 4 kills.
         // Level 10 is won at 5, so loading it counts on the second base for the last kill; with a
         // target of 6 the same three enemies are refused above.
         d["level"] = 10;
         for (float x : {-40.f, 40.f}) d["enemies"].push_back(enemy("post", x, 10));
       }},
      {"a soldier just clear of a tank", [](json& d) { d["enemies"].push_back(enemy("soldier", 3.2f, 40)); }},
  };
  for (const Case& c : cases) {
    json doc = good_level();
    c.edit(doc);
    std::string error;
    EXPECT_TRUE(parse_level_layout(doc.dump(), "x.json", error)) << c.what << ": " << error;
  }
}

// The file itself: what cannot be read says so, whatever is in the way.
class LevelFiles : public ::testing::Test {
 protected:
  // load_level_layout takes its folder from this variable, so it has to be set before a test loads
  // anything; the final 1 overwrites a value already there.
  void SetUp() override { setenv("TANKFRONT_LEVELS", folder.c_str(), 1); }
  // The environment belongs to the whole process, so left set it would send later tests to this
  // folder.
  void TearDown() override { unsetenv("TANKFRONT_LEVELS"); }
  std::string load_error(int level) {
    std::string error;
    EXPECT_FALSE(load_level_layout(level, error));
    return error;
  }
  testing::TestDir dir;
  // Bound from dir, so dir must be declared first: members are initialised in the order of
  // declaration.
  const std::filesystem::path& folder = dir.path();
};

TEST_F(LevelFiles, WhatCannotBeReadSaysSo) {
  std::string path1 = (folder / "level01.json").string();
  EXPECT_EQ(load_error(1), path1 + ": cannot be read (no such file)");
  std::filesystem::create_directory(folder / "level01.json");
  EXPECT_EQ(load_error(1), path1 + ": cannot be read (a folder, not a file)");
  std::string path2 = (folder / "level02.json").string();
  { std::ofstream(folder / "level02.json") << "{}"; }
  // Grows the two-byte file to 5 MB, over the 4 MB limit. The size must be what is reported, not
  // the fields its content lacks.
  std::filesystem::resize_file(folder / "level02.json", 5u << 20);  // sparse: nothing is written
  EXPECT_EQ(load_error(2), path2 + ": cannot be read (larger than 4 MB)");
  { std::ofstream(folder / "level03.json") << good_level().dump(); }
  // The content is the valid level 1, refused here because its level field must agree with the
  // number in the file name.
  EXPECT_EQ(load_error(3), (folder / "level03.json").string() + ": level: says 1, the file name says 3");
}

}  // namespace tf
