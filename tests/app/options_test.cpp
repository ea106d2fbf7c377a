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

// What one parse left behind. A code of -1 means the options were accepted and the program may go
// on; 2 means they were refused, with the reason in err.
struct Parsed {
  int code;
  EngineConfig engine;
  AppOptions app;
  std::string err;
};

// Runs the real parser on a list of arguments and catches its output. The program name goes in
// before the pointers are taken, because inserting can move the strings. Standard output is
// captured only to keep it out of the test log.
Parsed parse(std::vector<std::string> args) {
  args.insert(args.begin(), "tankfront");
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

// In each case the bad value comes last, right after its option, and the loop relies on that
// order.
TEST(CommandLineTest, BadValuesAreRefusedNamingTheOptionAndTheBound) {
  struct Case {
    std::vector<std::string> args;
    std::string bound;  // the refusal says what is wanted
  };
  // One byte past the 4096 allowed, so an off-by-one in the bound would show.
  const std::string long_name(4097, 'd');
  // Many of these would slip through a lenient number reader: hexadecimal, a leading space or plus
  // sign, trailing letters, and nan or inf, which are valid floating-point text. The second seed
  // is one more than 64 bits can hold. "/tmp/.." is there because it names the root only once the
  // path is resolved.
  const Case cases[] = {
      {{"--seed", "-1"}, "0 to 18446744073709551615"},
      {{"--seed", "18446744073709551616"}, "0 to 18446744073709551615"},
      {{"--seed", "0x10"}, "0 to 18446744073709551615"},
      {{"--max-seconds", "nan"}, "at most 1e9"},
      {{"--max-seconds", "inf"}, "at most 1e9"},
      {{"--max-seconds", "0"}, "above 0"},
      {{"--max-seconds", "-5"}, "above 0"},
      {{"--max-seconds", "10s"}, "above 0"},
      {{"--window", "1280x720x3"}, "64 to 16384"},
      {{"--window", ""}, "64 to 16384"},
      {{"--window", "x720"}, "64 to 16384"},
      {{"--window", "+1280x720"}, "64 to 16384"},
      {{"--window", "32x32"}, "64 to 16384"},
      {{"--level", "0x5"}, "1 to 11"},
      {{"--level", "12"}, "1 to 11"},
      {{"--level", " 5"}, "1 to 11"},
      {{"--tank", "0"}, "1 to 10"},
      {{"--fps", "1e3"}, "1 to 1000"},
      {{"--fps-cap", "-1"}, "0 to 1000"},
      {{"--memory-mb", "0"}, "1 to 1073741824"},
      {{"--autoplay", "--battles", "0x10"}, "1 to 1000000"},
      {{"--autoplay", "--battles", "1000001"}, "1 to 1000000"},
      {{"--autoplay", "--battles", "0"}, "1 to 1000000"},
      {{"--data-dir", ""}, "not an empty name"},
      {{"--data-dir", "/"}, "root folder"},
      {{"--data-dir", "/tmp/.."}, "root folder"},
      {{"--data-dir", long_name}, "at most 4096 bytes"},
      {{"--exec", long_name}, "at most 4096 bytes"},
      {{"--batch", long_name}, "at most 4096 bytes"},
      {{"--scene", std::string(65, 's')}, "at most 64 bytes"},
  };
  for (const auto& c : cases) {
    // The next-to-last argument is the option under test: for --autoplay --battles 0 it is
    // --battles, not the first one.
    const std::string& option = c.args[c.args.size() - 2];
    SCOPED_TRACE(option + " '" + c.args.back().substr(0, 80) + "'");
    Parsed p = parse(c.args);
    EXPECT_EQ(p.code, 2);
    // Searching backwards from position 0 can match only at the very start, so this checks that
    // the message begins with the program and option names.
    EXPECT_EQ(p.err.rfind("tankfront: " + option, 0), 0u) << p.err;
    EXPECT_NE(p.err.find(c.bound), std::string::npos) << p.err;
    EXPECT_LT(p.err.size(), 400u) << "a long value is cut in the message";
  }
}

// The loop adds 17 pairs, one past the limit of 16. Cutting the list to 32 arguments drops the
// last pair, and exactly 16 scripts are then accepted.
TEST(CommandLineTest, ScriptsPastTheirCountAreRefused) {
  std::vector<std::string> args;
  for (size_t i = 0; i <= kMaxScripts; ++i) args.insert(args.end(), {"--exec", "s.con"});
  Parsed p = parse(args);
  EXPECT_EQ(p.code, 2);
  EXPECT_EQ(p.err, "tankfront: --exec takes at most 16 scripts, not 17\n");
  args.resize(2 * kMaxScripts);
  EXPECT_EQ(parse(args).code, -1);
}

// A value may hold a terminal's control sequences: every refusal quotes it with them escaped,
// the parser's own messages too.
TEST(CommandLineTest, ControlBytesInAValueAreNeverEchoedRaw) {
  const std::string clear_screen = "\x1b[2J\x1b]0;title\x07";
  // The last case is a bare argument with no option before it, so the refusal of unknown words is
  // covered as well.
  const std::vector<std::vector<std::string>> cases = {
      {"--level", clear_screen}, {"--window", clear_screen},   {"--max-seconds", clear_screen},
      {"--quality", clear_screen}, {"--autoplay", "--battles", clear_screen}, {clear_screen},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c[0]);
    Parsed p = parse(c);
    EXPECT_EQ(p.code, 2);
    // Neither the escape nor the bell byte may appear. The next check wants the escaped spelling,
    // so a message that simply left the value out would fail too.
    EXPECT_EQ(p.err.find_first_of("\x1b\x07"), std::string::npos) << p.err;
    EXPECT_NE(p.err.find("\\x1b[2J"), std::string::npos) << p.err;
  }
}

// Takes values at the edges of their ranges, such as level 11, tank 10 and a frame cap of 0, and a
// capital X in the window size. With no arguments the seed stays unset and max_seconds_given is
// false, so a default can be told from a value the user typed.
TEST(CommandLineTest, GoodValuesAreTakenAsWritten) {
  Parsed p = parse({"--seed", "18446744073709551615", "--max-seconds", "2.5", "--window", "800X600", "--level", "11",
                    "--tank", "10", "--fps", "30", "--fps-cap", "0", "--data-dir", "rel/dir"});
  ASSERT_EQ(p.code, -1) << p.err;
  EXPECT_EQ(*p.engine.seed, 18446744073709551615ull);
  EXPECT_DOUBLE_EQ(p.engine.max_seconds, 2.5);
  EXPECT_TRUE(p.app.max_seconds_given);
  EXPECT_EQ(p.engine.window_width, 800);
  EXPECT_EQ(p.engine.window_height, 600);
  EXPECT_EQ(p.app.level, 11);
  EXPECT_EQ(p.app.tank, 10);
  EXPECT_EQ(p.engine.fps, 30);
  EXPECT_EQ(parse({"--autoplay", "--battles", "1000000"}).app.battles, 1000000);
  Parsed plain = parse({});
  ASSERT_EQ(plain.code, -1);
  EXPECT_FALSE(plain.engine.seed.has_value());
  EXPECT_FALSE(plain.app.max_seconds_given);
}

TEST(ScriptFileTest, WhatIsNotAScriptIsRefusedWithAReason) {
  // The process id keeps test runs going on at the same time out of each other's folder.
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
      {dir + "/missing.con", "cannot be read: No such file"},
      {"/dev/zero", "line 1 is longer than"},
      {"/proc/self/mem", "cannot be read"},
      {dir + "/long.con", "line 2 is longer than"},
      {"", "empty file name"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    // Starts with old content to prove that a refused read empties the text instead of leaving the
    // previous script in it.
    std::string text = "stale", error;
    EXPECT_FALSE(read_script(c.path, text, error));
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    EXPECT_TRUE(text.empty());
  }
  std::string text, error;
  TextLimits small = kScriptLimits;
  // good.con is 17 bytes, so it fails under this lowered total and is then read in full under the
  // default limits, its carriage return kept.
  small.max_total_bytes = 10;
  EXPECT_FALSE(read_script(dir + "/good.con", text, error, small));
  EXPECT_NE(error.find("larger than 10 bytes"), std::string::npos) << error;
  ASSERT_TRUE(read_script(dir + "/good.con", text, error)) << error;
  EXPECT_EQ(text, "frames 2\r\nquit 0\n");
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace tf::testing
