/*
 * Tests the service that opens links and quits, and the way settings travel from a command line
 * through EngineConfig into a running engine. The first tests use the fixture's bare world and
 * read their results from the log and the world. The others work on a config of their own, and two
 * of them start an engine on a temporary folder.
 */
#include "engine/services/application.h"

#include <gtest/gtest.h>

#include "app/options.h"
#include "common/headless_world.h"
#include "common/log_capture.h"
#include "common/test_dir.h"
#include "engine/console/console.h"
#include "engine/prefs/prefs.h"
#include "engine/services/device.h"
#include "engine/setup.h"

namespace tf::testing {
namespace {

class ApplicationTest : public HeadlessWorld {};

TEST_F(ApplicationTest, HeadlessLinksAreRecordedAndLoggedNeverOpened) {
  Application& app = application(*world);
  EXPECT_TRUE(app.headless());  // a bare world never starts a browser
  // True means accepted, not opened: the link is kept in opened_links() and logged. The two
  // refused links below leave no entry and one warning each, which makes the count of 2.
  EXPECT_TRUE(app.open_url("https://example.com/more?id=1"));
  EXPECT_FALSE(app.open_url("https://example.com/$(reboot)"));
  EXPECT_FALSE(app.open_url("mailto:someone@example.com"));
  EXPECT_EQ(app.opened_links(), std::vector<std::string>{"https://example.com/more?id=1"});
  EXPECT_TRUE(log_has("link requested (headless, not opened): https://example.com/more?id=1"));
  EXPECT_EQ(log_count(LogLevel::Warning), 2u);

  Console console(*world);
  // Registered before the first line that uses it. The link opened here joins the one from
  // open_url() above, so the list holds 2.
  app.register_commands(console);
  ASSERT_TRUE(console.execute_line("links open https://example.com/b").ok);
  ASSERT_TRUE(console.execute_line("links").ok);
  EXPECT_EQ(console.history().back(), "links 2");
}

TEST_F(ApplicationTest, RefusedLinkLogLineHoldsNoControlCharacters) {
  // A raw newline would split one entry over two lines, and the escape byte would start a terminal
  // command.
  application(*world).open_url("https://example.com/\x1b[2J\nfake line");
  auto lines = log_lines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].text.find_first_of("\x1b\n"), std::string::npos) << lines[0].text;
}

TEST_F(ApplicationTest, ActiveSceneNameAndQuit) {
  world->scenes().add(1, "MainMenu", [](World& w) { w.create_object("Menu"); });
  Application& app = application(*world);
  world->load_scene_now(1);
  EXPECT_EQ(app.active_scene_name(), "MainMenu");
  app.quit(3);
  // quit() leaves a request and a code on the world and returns, so the test goes on.
  EXPECT_TRUE(world->quit_requested());
  EXPECT_EQ(world->quit_code(), 3);
}

// A real engine on a data folder: options reach the services, and shutting down closes the store
// before the log file lets go, so the file records the close.
TEST(EngineServicesTest, ShutdownClosesTheStoreAndFlushesTheLog) {
  TestDir dir;
  log().set_stderr(false);
  EngineConfig config;
  config.headless = true;
  config.data_dir = dir.str();
  config.memory_mb = 300;
  config.offline = true;
  auto world = create_engine(config);
  EXPECT_EQ(device(*world).system_memory_mb(), 300);
  EXPECT_FALSE(device(*world).network_reachable());
  EXPECT_TRUE(application(*world).headless());
  PrefStore& store = prefs(*world);
  // Asserted first because a store that keeps nothing still answers true to set_int().
  ASSERT_TRUE(store.persistent());
  ASSERT_TRUE(store.set_int("KillPrice", 42));
  application(*world).quit();
  world->shutdown();
  log().set_stderr(true);
  EXPECT_NE(read_file(dir.file("tankfront.log")).find("preference store: closed"), std::string::npos);
  // A second store reads the folder afresh, so 42 must have come from disk.
  EXPECT_EQ(PrefStore::open(dir.str())->get_int("KillPrice"), 42);
}

TEST(EngineServicesTest, CommandLineReachesTheServicesSettings) {
  const char* argv[] = {"tankfront", "--headless", "--memory-mb", "512", "--offline", "--log-level", "warning",
                        "--data-dir", "/tmp/x"};
  EngineConfig config;
  AppOptions app;
  ASSERT_EQ(parse_options(static_cast<int>(std::size(argv)), const_cast<char**>(argv), config, app), -1);
  EXPECT_EQ(config.memory_mb, 512);
  EXPECT_TRUE(config.offline);
  EXPECT_EQ(config.log_level, LogLevel::Warning);
  EXPECT_EQ(config.data_dir, "/tmp/x");
  EngineConfig defaults;
  const char* plain[] = {"tankfront"};
  ASSERT_EQ(parse_options(1, const_cast<char**>(plain), defaults, app), -1);
  EXPECT_EQ(defaults.memory_mb, 0);
  EXPECT_FALSE(defaults.offline);
  EXPECT_EQ(defaults.log_level, LogLevel::Warning);
}

TEST(EngineServicesTest, UnwritableDataFolderGivesOneErrorForStoreAndLogTogether) {
  TestDir dir;
  // A plain file stands where a parent folder is needed, so creating the data folder fails
  // whatever rights the user has.
  write_file(dir.file("file"), "x");
  LogCapture logs;
  EngineConfig config;
  config.headless = true;
  config.data_dir = dir.file("file") + "/tankfront";
  auto world = create_engine(config);
  EXPECT_EQ(logs.count(LogLevel::Error), 1u);
  EXPECT_EQ(logs.count(LogLevel::Warning), 0u);
  EXPECT_TRUE(logs.contains("progress will not be kept"));
  EXPECT_FALSE(prefs(*world).persistent());
  EXPECT_TRUE(prefs(*world).set_int("KillPrice", 1));
  world.reset();
}

}  // namespace
}  // namespace tf::testing
