// Several processes on one data folder, a file the game may read but not write, and stored
// values below their floor.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "common/log_capture.h"
#include "common/raw_db.h"
#include "common/test_dir.h"
#include "engine/backends/null/ui_null.h"
#include "engine/prefs/pref_store.h"
#include "engine/prefs/prefs.h"
#include "engine/setup.h"
#include "engine/ui/ui_module.h"

namespace tf::testing {
namespace {

namespace fs = std::filesystem;

// Tests share one folder between several PrefStore objects; opening it again stands for another
// process or a later start.
class SharedStoreTest : public ::testing::Test {
 protected:
  size_t warnings() const { return logs.count(LogLevel::Warning); }
  std::string file() const { return dir.file(PrefStore::kFileName); }
  // Adds pay and one win in a single update. The sums start from `now`, the view update hands in,
  // and not from values read beforehand; that is what lets credits from several stores add up.
  static bool credit(PrefStore& store, int pay) {
    return store.update([pay](const PrefStore& now, std::vector<PrefWrite>& writes) {
      writes.emplace_back("KillPrice", now.get_int("KillPrice") + pay);
      writes.emplace_back("Wins", now.get_int("Wins") + 1);
    });
  }

  TestDir dir;
  LogCapture logs;
};

TEST_F(SharedStoreTest, FourteenProcessesCreditingAWinAtOnceLoseNoCredit) {
  { ASSERT_TRUE(PrefStore::open(dir.str())->set_int("KillPrice", 0)); }
  int go[2];
  ASSERT_EQ(pipe(go), 0);
  std::vector<pid_t> children;
  for (int i = 0; i < 14; ++i) {
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      // The child's own copy of the write end would keep its read below from ever seeing end of
      // file.
      close(go[1]);
      auto store = PrefStore::open(dir.str());  // each reads the file before any credit lands
      char c;
      if (read(go[0], &c, 1) != 0) _exit(5);  // wait until the parent lets every child go
      // _exit skips the destructors and test teardown inherited from the parent. Code 4 means the
      // store was not persistent or the credit was refused; 5 above means the read did not end at
      // end of file.
      _exit(store->persistent() && credit(*store, 3000) ? 0 : 4);
    }
    children.push_back(pid);
  }
  close(go[0]);
  // Gives the children time to open the store and block in read. No byte is ever sent: closing the
  // last write end below ends their reads together.
  usleep(100 * 1000);
  close(go[1]);
  for (pid_t pid : children) {
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  }
  auto store = PrefStore::open(dir.str());
  // 14 credits of 3000; a single lost update would leave 39000 and 13 wins.
  EXPECT_EQ(store->get_int("KillPrice"), 42000);
  EXPECT_EQ(store->get_int("Wins"), 14);
}

TEST_F(SharedStoreTest, ACreditComputesFromTheFileNotFromAStaleCopy) {
  auto first = PrefStore::open(dir.str());
  auto second = PrefStore::open(dir.str());
  ASSERT_TRUE(credit(*first, 3000));
  EXPECT_EQ(second->get_int("KillPrice"), 0);  // its copy is from before
  // Adding to its stale 0 would give 3000; starting from the file's 3000 gives 6000.
  ASSERT_TRUE(credit(*second, 3000));
  EXPECT_EQ(second->get_int("KillPrice"), 6000);
  EXPECT_EQ(PrefStore::open(dir.str())->get_int("KillPrice"), 6000);
  // Refused while another holds the write lock: nothing changes, in memory or on disk.
  PrefStoreOptions quick;
  quick.busy_timeout_ms = 20;
  auto third = PrefStore::open(dir.str(), quick);
  RawDb other(file());
  // SQLite's BEGIN IMMEDIATE takes the write lock at once, so the third store's update meets a
  // held lock and gives up after its short timeout.
  ASSERT_EQ(other.exec("BEGIN IMMEDIATE"), "");
  EXPECT_FALSE(credit(*third, 3000));
  EXPECT_EQ(third->get_int("KillPrice"), 6000);
  other.exec("ROLLBACK");
}

// A player's file holding cash 9000 and two levels, then made unusable for writing.
void player_file(const TestDir& dir) {
  // Closed on return, so no connection of ours holds the file when a case spoils it.
  auto store = PrefStore::open(dir.str());
  ASSERT_TRUE(store->write_all({{"KillPrice", 9000}, {"UnlockLevels", 2}}));
}

TEST_F(SharedStoreTest, AStoreThatCannotBeWrittenStillReadsThePlayersValuesAndSaysProgressIsNotSaved) {
  struct Case {
    const char* name;
    void (*spoil)(const std::string& file);
  };
  const Case cases[] = {
      {"the WAL is a folder", [](const std::string& f) { fs::create_directory(f + "-wal"); }},
      {"a newer layout", [](const std::string& f) { RawDb(f).exec("PRAGMA user_version = 99"); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (auto& e : fs::directory_iterator(dir.str())) fs::remove_all(e.path());
    player_file(dir);
    c.spoil(file());
    auto store = PrefStore::open(dir.str());
    EXPECT_FALSE(store->persistent());
    EXPECT_NE(store->notice().find("Progress will not be saved"), std::string::npos);
    EXPECT_EQ(store->get_int("KillPrice"), 9000);
    EXPECT_EQ(store->get_int("UnlockLevels"), 2);
    ASSERT_TRUE(credit(*store, 3000));  // plays on in memory
    EXPECT_EQ(store->get_int("KillPrice"), 12000);
    // Closes the store, then clears the folder in the WAL's place, so that the raw connection can
    // open the file and read what is on disk.
    store.reset();
    fs::remove_all(file() + "-wal");
    RawDb raw(file());
    EXPECT_EQ(raw.value("KillPrice"), "9000");  // the file is untouched
  }
  EXPECT_EQ(PrefStore::open(dir.str() + "/fresh")->notice(), "");
}

TEST_F(SharedStoreTest, TheNoticeIsOnScreen) {
  player_file(dir);
  RawDb(file()).exec("PRAGMA user_version = 99");
  EngineConfig config;
  config.headless = true;
  config.data_dir = dir.str();
  auto world = create_engine(config);
  world->run_frame(1.0 / 60);
  world->run_frame(1.0 / 60);
  auto& ui = dynamic_cast<NullUi&>(UiModule::of(*world)->backend());
  EXPECT_TRUE(ui.drew_text(prefs(*world).notice()));
  EXPECT_EQ(prefs(*world).get_int("KillPrice"), 9000);
  world->shutdown();
}

TEST_F(SharedStoreTest, ValuesBelowTheirFloorReadTheFloorWithOneWarning) {
  { ASSERT_TRUE(PrefStore::open(dir.str())->set_int("KillPrice", -5000)); }
  auto store = PrefStore::open(dir.str());
  store->set_floor("KillPrice", 0);
  // Starts the count here, so only warnings from the reads below are counted.
  logs.restart();
  for (int i = 0; i < 3; ++i) EXPECT_EQ(store->get_int("KillPrice"), 0);
  EXPECT_EQ(warnings(), 1u);
  EXPECT_TRUE(logs.contains("\"KillPrice\" holds -5000, below 0"));
  // The credit starts from the floor: 0 + 3000 = 3000, where the raw -5000 would have given -2000.
  ASSERT_TRUE(credit(*store, 3000));
  EXPECT_EQ(store->get_int("KillPrice"), 3000);
  EXPECT_EQ(warnings(), 1u);
}

}  // namespace
}  // namespace tf::testing
