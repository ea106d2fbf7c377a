// What the console takes from its input and what it writes back: every number within its stated
// range, echoed words never raw control bytes.
#include <gtest/gtest.h>

#include <map>
#include <regex>

#include "common/engine_world.h"
#include "engine/prefs/prefs.h"

namespace tf::testing {
namespace {

TEST(ConsoleText, ControlBytesAndInvalidUtf8AreEscaped) {
  struct Case {
    std::string in, shown;
  } cases[] = {
      {"plain words 1,2,3", "plain words 1,2,3"},
      {"caf\xC3\xA9 \xE6\x97\xA5 \xF0\x9F\x98\x80", "caf\xC3\xA9 \xE6\x97\xA5 \xF0\x9F\x98\x80"},  // printable UTF-8
      {"\x1b[2Jclear", "\\x1b[2Jclear"},
      {std::string("a\0b", 3), "a\\x00b"},
      {"tab\there\r\x7f", "tab\\x09here\\x0d\\x7f"},
      {"two\nlines", "two\nlines"},                        // the console's own line breaks
      {"\xC2\x9B" "31m", "\\xc2\\x9b31m"},                 // a C1 control, well-formed
      {"\xFF\xFE" "f", "\\xff\\xfef"},                     // bytes no UTF-8 has
      {"\xC0\xAF", "\\xc0\\xaf"},                          // an overlong '/'
      {"\xED\xA0\x80", "\\xed\\xa0\\x80"},                 // a surrogate
      {"\xF4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},        // past U+10FFFF
      {"cut \xE6\x97", "cut \\xe6\\x97"},                  // a sequence cut short
      {"\\x1b", "\\x1b"},                                  // escaping twice changes nothing
  };
  for (const Case& c : cases) EXPECT_EQ(printable_text(c.in), c.shown) << c.shown;
}

class ConsoleArgsTest : public EngineWorld {
 protected:
  void SetUp() override {
    EngineWorld::SetUp();
    prefs(*world).set_int("Sound", 1);
    world->module<PrefsModule>()->register_commands(*console);
  }
};

// Each numeric argument refuses what lies outside its range (inf, nan, huge, overflowing
// integers included) with a message naming the range, and the command's help states it.
TEST_F(ConsoleArgsTest, NumbersOutsideTheirRangeAreRefusedByName) {
  struct Case {
    const char* line;
    const char* error;  // "" when accepted
  } cases[] = {
      {"timescale -1", "timescale: expected a number from 0 to 100, got '-1'"},
      {"timescale 101", "timescale: expected a number from 0 to 100, got '101'"},
      {"timescale inf", "timescale: expected a number from 0 to 100, got 'inf'"},
      {"timescale nan", "timescale: expected a number from 0 to 100, got 'nan'"},
      {"timescale 1e308", "timescale: expected a number from 0 to 100, got '1e308'"},
      {"wait 1e9", "wait: expected seconds from 0 to 10000000, got '1e9'"},
      {"wait -0.5", "wait: expected seconds from 0 to 10000000, got '-0.5'"},
      {"frames 99999999999999999999", "frames: expected a frame count from 0 to 100000000, got '99999999999999999999'"},
      {"frames 2.5", "frames: expected a frame count from 0 to 100000000, got '2.5'"},
      {"quit 256", "quit: expected a code from 0 to 255, got '256'"},
      {"pointer inf 0 down", "pointer: expected virtual pixels from -10000 to 10000, got 'inf'"},
      {"pointer 0 1e308 move", "pointer: expected virtual pixels from -10000 to 10000, got '1e308'"},
      {"drag 10 nan", "drag: expected virtual pixels from -10000 to 10000, got 'nan'"},
      {"joystick 11 0", "joystick: expected a number from -10 to 10, got '11'"},
      {"wheel -1e308", "wheel: expected a number of notches from -100 to 100, got '-1e308'"},
      {"raycast 0 1 inf 0 0 1", "raycast: expected a number from -1000000 to 1000000, got 'inf'"},
      {"raycast 0 1 0 0 0 1 -1", "raycast: expected a distance from 0 to 1000000, got '-1'"},
      {"pref set KillPrice int 2147483648", "pref: expected an integer from -2147483648 to 2147483647, got '2147483648'"},
      {"ads delay inf", "ads: expected seconds from 0 to 1000000, got 'inf'"},
      // The values scripts and tests use stay accepted, off-screen pointers and an over-full stick too.
      {"frames 120", ""}, {"wait 10000000", ""}, {"wait 0", ""}, {"pointer 2000 360 move", ""},
      {"joystick 0.25 -2", ""}, {"wheel -1", ""}, {"drag 30 -20", ""}, {"raycast 0 1 -20 0 0 1 50", ""},
      {"pref set KillPrice int -2147483648", ""}, {"ads delay 0.5", ""},
  };
  ASSERT_TRUE(console->execute_line("help").ok);
  std::map<std::string, std::string> usage;  // the command's name -> its help line
  for (const std::string& line : console->history()) usage.emplace(line.substr(0, line.find(' ')), line);
  const std::regex range("from -?[0-9]+ to [0-9]+");
  for (const Case& c : cases) {
    Console::Result r = console->execute_line(c.line);
    if (!*c.error) {
      EXPECT_TRUE(r.ok) << c.line << ": " << r.error;
      continue;
    }
    EXPECT_FALSE(r.ok) << c.line;
    EXPECT_EQ(r.error, c.error) << c.line;
    std::smatch stated;
    std::string name = std::string(c.line).substr(0, std::string(c.line).find(' '));
    ASSERT_TRUE(std::regex_search(r.error, stated, range)) << r.error;
    EXPECT_NE(usage[name].find(stated.str()), std::string::npos) << "help for " << name << ": " << usage[name];
  }
  EXPECT_FALSE(world->quit_requested());
}

TEST_F(ConsoleArgsTest, TimeScaleTakesItsWholeRange) {
  for (float v : {0.f, 1.f, 100.f, 0.5f}) {
    ASSERT_TRUE(console->execute_line("timescale " + format_float(v)).ok) << v;
    EXPECT_EQ(world->time().time_scale, v);
  }
  EXPECT_FALSE(console->execute_line("timescale inf").ok);
  EXPECT_EQ(world->time().time_scale, 0.5f) << "a refused value changes nothing";
}

// Whatever input a refusal quotes, the console writes and keeps it escaped.
TEST_F(ConsoleArgsTest, EchoedWordsAreEscaped) {
  struct Case {
    const char* line;
    const char* error;
  } cases[] = {
      {"\x1b[2Jclear", "unknown command '\\x1b[2Jclear' (try help)"},
      {"active \"name:\x1b]0;owned\x07\"", "no object matches 'name:\\x1b]0;owned\\x07'"},
      {"load \"\x9b" "31m\"", "load: no scene '\\x9b31m'"},
      {"timescale \"\x1b[5m\"", "got '\\x1b[5m'"},
      {"expect \"\x1b[H\"", "expected the log to contain \"\\x1b[H\""},
  };
  for (const Case& c : cases) {
    Console::Result r = console->execute_line(c.line);
    EXPECT_FALSE(r.ok) << printable_text(c.line);
    EXPECT_NE(r.error.find(c.error), std::string::npos) << r.error;
    EXPECT_EQ(r.error, printable_text(r.error)) << r.error;
  }
  // A binary file's first "word" is quoted in part, not whole.
  EXPECT_EQ(console->execute_line(std::string(5000, 'z')).error, "unknown command '" + std::string(64, 'z') + "...' (try help)");
  console->print("shown \x1b[2J");
  EXPECT_EQ(console->history().back(), "shown \\x1b[2J");
}

}  // namespace
}  // namespace tf::testing
