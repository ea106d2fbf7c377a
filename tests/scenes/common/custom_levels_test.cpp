#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "common/test_dir.h"
#include "scenes/common/custom_levels.h"
#include "scenes/common/level_writer.h"

namespace tf::testing {

// Every built-in level's file is in the writer's form: loading and writing it gives its bytes,
// and the written text loads to the same layout (so save, load, save gives one file).
TEST(LevelWriter, SaveLoadSaveGivesTheSameFile) {
  for (int level = 1; level <= 11; ++level) {
    char name[32];
    std::snprintf(name, sizeof name, "/level%02d.json", level);
    const std::string path = levels_folder() + name;
    std::string error;
    auto layout = load_level_file(path, error);
    ASSERT_TRUE(layout) << error;
    const std::string text = write_level_layout(*layout);
    EXPECT_EQ(text, read_file(path)) << path;
    auto again = parse_level_layout(text, "again.json", error);
    ASSERT_TRUE(again) << error;
    EXPECT_EQ(write_level_layout(*again), text);
  }
}

// A level of the player's own: its name (with a quote and another script), no level, numbers
// that need every digit, a prop of each kind.
TEST(LevelWriter, ALevelOfItsOwnComesBackAsWritten) {
  std::string error;
  auto layout = load_level_layout(5, error);
  ASSERT_TRUE(layout) << error;
  layout->level = 0;
  layout->name = "Ann's \"ford\" \xc3\xa9t\xc3\xa9";
  layout->kill_target = 4;
  layout->enemies[0].position += Vec2(0.1f + 1e-6f, -0.333333f);
  layout->props.push_back({PropKind::Ruin, {-70, -70}, 12.5f, 1, 3.25f, 0});
  layout->props.push_back({PropKind::Tree, {-80, -60}, 0, 2.75f, 1, 3});
  const std::string text = write_level_layout(*layout);
  auto back = parse_level_layout(text, "own.json", error);
  ASSERT_TRUE(back) << error;
  EXPECT_EQ(back->name, layout->name);
  EXPECT_EQ(back->level, 0);
  EXPECT_EQ(back->enemies[0].position, layout->enemies[0].position) << "every float exactly";
  EXPECT_EQ(back->props.size(), layout->props.size());
  EXPECT_EQ(write_level_layout(*back), text);
}

TEST(CustomLevels, NamesBecomeSafeFileNames) {
  struct Case {
    std::string name, stem;
  } cases[] = {
      {"Two at the ford", "Two-at-the-ford"},
      {"../../etc/passwd", "etc-passwd"},
      {"a/b\\c", "a-b-c"},
      {"/", "level"},
      {"", "level"},
      {"..", "level"},
      {std::string("bad\0name", 8), "bad-name"},
      {"tab\there\nnew\x1b[31mred", "tab-here-new-31mred"},
      {"caf\xc3\xa9 noir", "caf-noir"},
      {"level03", "level03-own"},
      {"LEVEL11", "LEVEL11-own"},
      {"level12", "level12"},
      {"--under_score--", "under_score"},
      {std::string(300, 'x'), std::string(kMaxLevelStemBytes, 'x')},
      {std::string(63, 'y') + " z", std::string(63, 'y')},
  };
  for (const Case& c : cases) EXPECT_EQ(clean_level_name(c.name), c.stem) << c.name;
}

TEST(CustomLevels, SavedLevelsAreListedAndDeleted) {
  TestDir dir;
  const std::string folder = dir.file("levels");
  std::string error;
  auto layout = load_level_layout(9, error);
  ASSERT_TRUE(layout) << error;
  layout->level = 0;
  layout->name = "Dunes";
  ASSERT_TRUE(save_custom_level(folder, "Dunes", write_level_layout(*layout), error)) << error;
  write_file(folder + "/broken.json", "{");
  write_file(folder + "/notes.txt", "not a level");
  auto list = list_custom_levels(folder);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].stem, "Dunes");
  ASSERT_TRUE(list[0].layout);
  EXPECT_EQ(list[0].layout->name, "Dunes");
  EXPECT_EQ(list[0].layout->theme, LevelTheme::Desert);
  EXPECT_FALSE(list[1].layout);
  EXPECT_NE(list[1].error.find("not valid JSON"), std::string::npos);
  EXPECT_FALSE(save_custom_level(folder, "../escape", "{}", error));
  EXPECT_FALSE(std::filesystem::exists(dir.file("escape.json")));
  EXPECT_FALSE(delete_custom_level(folder, "../levels/Dunes", error));
  EXPECT_TRUE(delete_custom_level(folder, "Dunes", error)) << error;
  EXPECT_EQ(list_custom_levels(folder).size(), 1u);
  EXPECT_TRUE(list_custom_levels(dir.file("none")).empty());
}

// Saving in the built-in levels' folder (the game's own data, or a folder the levels are read
// from) never replaces a built-in level, by any name the cleaning lets through.
TEST(CustomLevels, ASaveNeverReplacesABuiltInLevel) {
  std::string error;
  const std::string before = read_file(levels_folder() + "/level03.json");
  EXPECT_FALSE(save_custom_level(levels_folder(), "level03", "{}", error));
  EXPECT_NE(error.find("level03-own"), std::string::npos) << error;
  TestDir dir;
  std::filesystem::create_symlink(levels_folder() + "/level03.json", dir.file("mine.json"));
  EXPECT_FALSE(save_custom_level(dir.str(), "mine", "{}", error));
  EXPECT_NE(error.find("is a built-in level"), std::string::npos) << error;
  EXPECT_EQ(read_file(levels_folder() + "/level03.json"), before);
}

// A save killed at any moment leaves the old file or the new one, whole; never a mix or a
// truncated file. A child saves two large texts in turn until it is killed.
TEST(CustomLevels, ASaveKilledHalfWayLeavesTheOldOrTheNewFile) {
  TestDir dir;
  const std::string folder = dir.file("levels");
  const std::string a(3 << 20, 'a'), b(2 << 20, 'b');
  std::string error;
  ASSERT_TRUE(save_custom_level(folder, "big", a, error)) << error;
  for (int trial = 0; trial < 12; ++trial) {
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      for (int i = 0;; ++i) save_custom_level(folder, "big", i % 2 ? a : b, error);
    }
    usleep(static_cast<useconds_t>(3000 + trial * 2500));
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    const std::string now = read_file(folder + "/big.json");
    ASSERT_TRUE(now == a || now == b) << "trial " << trial << ": " << now.size() << " bytes";
  }
}

}  // namespace tf::testing
