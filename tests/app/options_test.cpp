// The command line and the scripts it names: bad values are refused with a message and exit 2,
// never taken as something else.
#include "app/options.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/script_file.h"

namespace tf::testing {
namespace {

// What one run of the parser left behind. In these tests code -1 means the options were accepted
// and 2 that they were refused.
struct Parsed {
  int code;
  EngineConfig engine;
  AppOptions app;
  std::string err;
};

// Runs the parser as a program start would, with the program's name as argument 0. Standard output
// is captured and dropped; standard error is kept for the checks.
Parsed parse(std::vector<std::string> args) {
  args.insert(args.begin(), "tankfront");
  // Gathered after the insert, which may move the strings; the pointers lead into args, which must
  // stay unchanged until the parser returns.
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  Parsed p;
  ::testing::internal::CaptureStderr();
  ::testing::internal::CaptureStdout();
  p.code = parse_options(static_cast<int>(argv.size()), argv.data(), p.engine, p.app);
  ::testing::internal::GetCapturedStdout();
  p.err = ::testing::internal::GetCapturedStderr();
  return p;
}

// Each case is an option and one bad value: just past a limit (2^64 as a seed, level 12, tank 0),
// in another notation (hex, an exponent, a leading sign or blank), with trailing text, or empty.
// "/tmp/.." is refused like "/", since it leads there.
TEST(CommandLineTest, BadValuesAreRefusedWithTheOptionNamed) {
  const std::vector<std::vector<std::string>> cases = {
      {"--seed", "-1"},
      {"--seed", "18446744073709551616"},
      {"--seed", "0x10"},
      {"--max-seconds", "nan"},
      {"--max-seconds", "inf"},
      {"--max-seconds", "0"},
      {"--max-seconds", "-5"},
      {"--max-seconds", "10s"},
      {"--window", "1280x720x3"},
      {"--window", ""},
      {"--window", "x720"},
      {"--window", "+1280x720"},
      {"--window", "32x32"},
      {"--level", "0x5"},
      {"--level", "12"},
      {"--level", " 5"},
      {"--tank", "0"},
      {"--fps", "1e3"},
      {"--fps-cap", "-1"},
      {"--memory-mb", "0"},
      {"--data-dir", ""},
      {"--data-dir", "/"},
      {"--data-dir", "/tmp/.."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c[0] + " '" + c[1] + "'");
    Parsed p = parse(c);
    EXPECT_EQ(p.code, 2);
    EXPECT_NE(p.err.find(c[0]), std::string::npos) << p.err;
  }
}

// Takes the highest seed, level and tank, so the limits themselves count as good. The capital X in
// the window size is accepted, and so is a cap of 0, though -1 is refused above.
TEST(CommandLineTest, GoodValuesAreTakenAsWritten) {
  Parsed p = parse({"--seed", "18446744073709551615", "--max-seconds", "2.5", "--window", "800X600", "--level", "11",
                    "--tank", "10", "--fps", "30", "--fps-cap", "0", "--data-dir", "rel/dir"});
  // Must hold before the seed, an optional, is dereferenced.
  ASSERT_EQ(p.code, -1) << p.err;
  EXPECT_EQ(*p.engine.seed, 18446744073709551615ull);
  EXPECT_DOUBLE_EQ(p.engine.max_seconds, 2.5);
  EXPECT_TRUE(p.app.max_seconds_given);
  EXPECT_EQ(p.engine.window_width, 800);
  EXPECT_EQ(p.engine.window_height, 600);
  EXPECT_EQ(p.app.level, 11);
  EXPECT_EQ(p.app.tank, 10);
  EXPECT_EQ(p.engine.fps, 30);
  // With no options the seed stays unset, and the flag tells a time limit given by the user from
  // the default.
  Parsed plain = parse({});
  ASSERT_EQ(plain.code, -1);
  EXPECT_FALSE(plain.engine.seed.has_value());
  EXPECT_FALSE(plain.app.max_seconds_given);
}

// Both files are written through temporaries that close at once, so their text is on disk before
// any read.
TEST(ScriptFileTest, WhatIsNotAScriptIsRefusedWithAReason) {
  // The process id keeps test runs at the same time out of each other's folder.
  const std::string dir = ::testing::TempDir() + "tf-script-" + std::to_string(getpid());
  std::filesystem::create_directories(dir);
  { std::ofstream(dir + "/long.con") << std::string(100, 'x') << "\n" << std::string(70000, 'y'); }
  { std::ofstream(dir + "/good.con") << "frames 2\r\nquit 0\n"; }
  struct Case {
    std::string path;
    std::string reason;
  };
  const Case cases[] = {
      {dir, "is a folder"},
      {dir + "/missing.con", "cannot be opened"},
      {"/dev/zero", "line 1 is longer than"},
      {"/proc/self/mem", "cannot be read"},
      {dir + "/long.con", "line 2 is longer than"},
      {"", "empty file name"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    // Starts with text in it, to show that a refused read empties it.
    std::string text = "stale", error;
    EXPECT_FALSE(read_script(c.path, text, error));
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    EXPECT_TRUE(text.empty());
  }
  std::string text, error;
  ScriptLimits small;
  // good.con has 17 bytes, so it breaks this limit and passes below with the default ones.
  small.max_total_bytes = 10;
  EXPECT_FALSE(read_script(dir + "/good.con", text, error, small));
  EXPECT_NE(error.find("larger than 10 bytes"), std::string::npos) << error;
  ASSERT_TRUE(read_script(dir + "/good.con", text, error)) << error;
  // The carriage return is still there: the reader hands the text on as it stands.
  EXPECT_EQ(text, "frames 2\r\nquit 0\n");
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace tf::testing
