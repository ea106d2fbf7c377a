/*
 * Checks how the data folder is chosen from environment values and then made ready for use. The
 * choice takes the values as arguments, so the cases need no change to the process environment;
 * preparing runs against real folders inside a TestDir.
 */
#include "engine/core/data_dir.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "common/test_dir.h"

namespace tf::testing {
namespace {

TEST(DataDirTest, FolderFromTheEnvironment) {
  struct Case {
    const char* xdg;
    const char* home;
    const char* want;
  };
  // An empty xdg counts as unset, and with no home either the result is an empty path.
  const Case cases[] = {
      {"/x/data", "/home/a", "/x/data/tankfront"},
      {nullptr, "/home/a", "/home/a/.local/share/tankfront"},
      {"", "/home/a", "/home/a/.local/share/tankfront"},
      {"relative/data", "/home/a", "/home/a/.local/share/tankfront"},  // relative values are ignored
      {nullptr, nullptr, ""},
      {"", "", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(default_data_dir(c.xdg, c.home), c.want) << (c.xdg ? c.xdg : "null") << " " << (c.home ? c.home : "null");
  EXPECT_EQ(resolve_data_dir("/given"), "/given");
}

TEST(DataDirTest, PreparingCreatesMissingFoldersOrSaysWhyNot) {
  TestDir dir;
  std::string reason;
  std::string nested = dir.str() + "/a/b/c";
  EXPECT_TRUE(prepare_data_dir(nested, reason)) << reason;
  EXPECT_TRUE(std::filesystem::is_directory(nested));
  EXPECT_TRUE(std::filesystem::is_empty(nested));  // the write probe leaves nothing behind

  // A plain file can be neither the data folder nor the parent of one.
  write_file(dir.file("file"), "x");
  EXPECT_FALSE(prepare_data_dir(dir.file("file") + "/sub", reason));
  EXPECT_NE(reason.find(dir.file("file")), std::string::npos) << reason;
  EXPECT_FALSE(prepare_data_dir(dir.file("file"), reason));
  EXPECT_FALSE(prepare_data_dir("", reason));
  EXPECT_NE(reason.find("--data-dir"), std::string::npos);
}

}  // namespace
}  // namespace tf::testing
