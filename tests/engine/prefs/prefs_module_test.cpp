/*
 * Checks the `pref` console commands against the store that prefs() hands out for a world, and
 * then that values survive between runs of the app. The fixture fetches the store, registers the
 * modules' commands on a console and feeds it text lines, so a test can compare a command's result
 * or printed line with what the store itself reports. The last two tests leave the fixture's world
 * aside: one builds a world whose hook fetches the store mid-frame, the other runs the whole app
 * twice on one data folder.
 */
#include "engine/prefs/prefs.h"

#include <gtest/gtest.h>

#include <memory>

#include "app/app.h"
#include "common/headless_world.h"
#include "common/test_dir.h"
#include "engine/console/console.h"
#include "engine/services/application.h"
#include "engine/services/device.h"

namespace tf::testing {
namespace {

class PrefsConsoleTest : public HeadlessWorld {
 protected:
  void SetUp() override {
    HeadlessWorld::SetUp();
    console = std::make_unique<Console>(*world);
    // Comes before the registration loop: prefs() attaches the store to a world that has none, and
    // the loop reaches only the modules present by then.
    store = &prefs(*world);  // a bare world gets an in-memory store
    for (auto& m : world->modules()) m->register_commands(*console);
  }
  Console::Result run(const std::string& line) { return console->execute_line(line); }
  std::string last_output() const { return console->history().back(); }

  std::unique_ptr<Console> console;
  PrefStore* store = nullptr;
};

TEST_F(PrefsConsoleTest, BareWorldGetsOneInMemoryStore) {
  EXPECT_EQ(&prefs(*world), store);
  EXPECT_FALSE(store->persistent());
}

TEST_F(PrefsConsoleTest, SetGetAndExpect) {
  EXPECT_TRUE(run("pref set KillPrice int 1500").ok);
  EXPECT_EQ(store->get_int("KillPrice"), 1500);
  // After C++ unescaping the console sees "Ana \"T\" K", so the stored value keeps the inner
  // quotes and loses the outer ones; `pref get` below puts quotes and backslashes back.
  EXPECT_TRUE(run("pref set playerName str \"Ana \\\"T\\\" K\"").ok);
  EXPECT_EQ(store->get_string("playerName"), "Ana \"T\" K");
  ASSERT_TRUE(run("pref get KillPrice").ok);
  EXPECT_EQ(last_output(), "KillPrice = 1500");
  ASSERT_TRUE(run("pref get playerName").ok);
  EXPECT_EQ(last_output(), "playerName = \"Ana \\\"T\\\" K\"");
  ASSERT_TRUE(run("pref get Sound").ok);
  EXPECT_EQ(last_output(), "Sound is not set");

  struct Case {
    const char* line;
    bool ok;
  };
  const Case expects[] = {
      {"pref expect KillPrice 1500", true},
      {"pref expect KillPrice 1501", false},
      {"pref expect KillPrice abc", false},
      {"pref expect playerName \"Ana \\\"T\\\" K\"", true},
      {"pref expect playerName Ana", false},
      {"pref expect Sound 0", true},  // a missing key reads as 0 or ""
      {"pref expect Sound \"\"", true},
      {"pref expect Sound 1", false},
  };
  for (const auto& c : expects) EXPECT_EQ(run(c.line).ok, c.ok) << c.line;
  EXPECT_NE(run("pref expect KillPrice 7").error.find("KillPrice = 1500, expected 7"), std::string::npos);
}

TEST_F(PrefsConsoleTest, BadCommandsFailAndStoreNothing) {
  // 2147483648 is one past the largest 32-bit int, and 12x is digits followed by junk: both must
  // be refused whole, not clamped or cut to 12.
  const char* lines[] = {
      "pref set KillPrice int 2147483648", "pref set KillPrice int 12x", "pref set KillPrice float 1",
      "pref set KillPrice int",            "pref get",                   "pref frobnicate",
  };
  for (const char* line : lines) EXPECT_FALSE(run(line).ok) << line;
  // has_key, because get_int would give 0 for a missing key and for a stored 0 alike.
  EXPECT_FALSE(store->has_key("KillPrice"));
}

// A module hook (a physics module delivering a collision, say) whose callee reaches for the
// store of a bare world attaches it in the middle of the frame's module loop.
TEST_F(PrefsConsoleTest, StoreAttachedFromInsideAModuleHook) {
  struct Toucher : EngineModule {
    const char* name() const override { return "toucher"; }
    void on_end_frame(World& w) override {
      prefs(w).set_int("Touched", prefs(w).get_int("Touched") + 1);
      device(w);
      application(w);
    }
  };
  struct Idle : EngineModule {
    const char* name() const override { return "idle"; }
  };
  // A world of its own: the fixture's already got its store in SetUp, so nothing would be attached
  // mid-loop there.
  auto fresh = std::make_unique<World>();
  fresh->add_module(std::make_unique<Toucher>());
  fresh->add_module(std::make_unique<Idle>());  // the loop goes on past the toucher
  for (int i = 0; i < 3; ++i) fresh->run_frame(1.0 / 60);
  EXPECT_EQ(prefs(*fresh).get_int("Touched"), 3);
}

// The store a script writes is there for the next run of the game (two real runs of the app).
TEST(PrefsAcrossRuns, ScriptValuesPersistBetweenTwoRuns) {
  TestDir dir;
  write_file(dir.file("first.con"), "pref set KillPrice int 2500\npref set playerName str \"Sam\"\n");
  write_file(dir.file("second.con"),
             "pref expect KillPrice 2500\npref expect playerName Sam\npref expect UnlockLevels 0\n");
  std::string data = dir.file("data");
  auto run = [&](const std::string& script) {
    // Named so that the characters argv points to stay alive until run_app returns.
    std::string s = dir.file(script);
    const char* argv[] = {"tankfront", "--headless", "--seed", "1", "--data-dir", data.c_str(), "--exec", s.c_str()};
    return run_app(static_cast<int>(std::size(argv)), const_cast<char**>(argv));
  };
  log().set_stderr(false);
  EXPECT_EQ(run("first.con"), 0);
  EXPECT_EQ(run("second.con"), 0);
  log().set_stderr(true);
  EXPECT_TRUE(std::filesystem::exists(data + "/prefs.sqlite3"));
}

}  // namespace
}  // namespace tf::testing
