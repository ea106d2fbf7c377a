// Changes the store's file cannot take now: another process holds its write lock past the busy
// timeout (kept short here so the tests stay quick), or the disk is full.
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>

#include "common/log_capture.h"
#include "common/raw_db.h"
#include "common/test_dir.h"
#include "engine/prefs/pending_file.h"
#include "engine/prefs/pref_store.h"

namespace tf::testing {
namespace {

namespace fs = std::filesystem;
using Saved = PrefStore::Saved;

// Fixture for stores whose file cannot take a write. The timeouts are cut to milliseconds because
// each blocked write here waits them out. Tests play two sides: the store, which answers from its
// own view with pending changes included, and RawDb or LockHolder, a separate connection that
// holds the lock or reads what is really in the file.
class PendingTest : public ::testing::Test {
 protected:
  PendingTest() {
    quick.busy_timeout_ms = 20;
    quick.retry_timeout_ms = 5;
  }
  std::string file() const { return dir.file(PrefStore::kFileName); }
  std::string side() const { return dir.file(PendingFile::kFileName); }
  // Passes `quick` as it stands at the call, so a test that alters an option affects only the
  // stores it opens afterwards.
  std::unique_ptr<PrefStore> open() { return PrefStore::open(dir.str(), quick); }
  // A store holding cash 5000, closed.
  void player(int cash = 5000) { ASSERT_TRUE(open()->set_int("KillPrice", cash)); }
  // The add is bounded to 0..INT32_MAX, so a credit near the top is cut short instead of wrapping
  // round.
  static PrefChange credit(int pay) {
    return PrefChange("a win's credit").add("KillPrice", pay, 0, INT32_MAX).raise("UnlockLevels", 1);
  }
  // Both conditions and both steps belong to one change: cash goes down and the tank is gained
  // together, or neither happens. The conditions are judged again when a pending purchase is
  // finally stored, against what the file holds then.
  static PrefChange purchase(int price) {
    return PrefChange("a purchase").require_at_least("KillPrice", price).require_not("TankPurchase3", 1)
        .add("KillPrice", -price, 0, INT32_MAX).set("TankPurchase3", 1);
  }

  PrefStoreOptions quick;
  TestDir dir;
  LogCapture logs;
};

// Takes each kind of change through the whole pending path: apply under a foreign lock, read it as
// made, find it in the side file, fail a retry, release the lock, retry with success, and find the
// value in the store's file with the side file gone.
TEST_F(PendingTest, EveryKindOfChangeMadeWhileTheFileIsLockedReadsAsMadeAndLandsOnceTheLockGoes) {
  struct Case {
    const char* what;
    PrefChange change;
    const char* key;
    const char* expected;  // as the file holds it once stored
    const char* keys;      // named by the error line
  };
  // Each case starts from cash 5000, so the credit of 3000 must end at 8000. The purchase is
  // followed through its tank key, and the error line must name both keys it touches.
  const Case cases[] = {
      {"a credit", credit(3000), "KillPrice", "8000", "KillPrice, UnlockLevels"},
      {"a purchase", purchase(600), "TankPurchase3", "1", "KillPrice, TankPurchase3"},
      {"an unlock", PrefChange("an unlock").raise("UnlockLevels", 4), "UnlockLevels", "4", "UnlockLevels"},
      {"a setting", PrefChange("a setting").set("playerName", "Ada"), "playerName", "Ada", "playerName"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh folder for each case keeps cash, tanks and side files of the case before from
    // leaking in.
    fs::remove_all(dir.path());
    fs::create_directories(dir.path());
    player();
    // The store is opened before the lock is taken, so that it is the change that meets the lock
    // and not the opening.
    auto store = open();
    LockHolder other(file());
    ASSERT_TRUE(other.holding());
    logs.restart();
    EXPECT_EQ(store->apply(c.change), Saved::Pending);
    EXPECT_EQ(logs.count(LogLevel::Error), 1u);
    EXPECT_TRUE(logs.contains(std::string("could not store ") + c.keys + " now (database is locked); kept as pending"));
    EXPECT_TRUE(store->pending(c.key));
    // Skips the key and three characters after it, so 9 + 3 = 12 for KillPrice, to leave the value
    // alone. Text values are described in quotes, which is why playerName is compared with "Ada"
    // quoted, while the raw file value below has none.
    EXPECT_EQ(store->describe(c.key).substr(std::string(c.key).size() + 3), std::string(c.key) == "playerName" ? "\"Ada\"" : c.expected);
    EXPECT_TRUE(fs::exists(side())) << "written down at once";
    EXPECT_FALSE(store->retry_pending()) << "still locked";
    ASSERT_TRUE(other.release());
    EXPECT_TRUE(store->retry_pending());
    EXPECT_FALSE(store->pending(c.key));
    EXPECT_FALSE(fs::exists(side()));
    // Read through a separate connection, since the store would give the same answer from its
    // pending view even if nothing had been stored.
    EXPECT_EQ(RawDb(file()).value(c.key), c.expected);
  }
}

TEST_F(PendingTest, AChangeLeftPendingAtTheEndIsStoredAtTheNextStartAndOnlyOnce) {
  player();
  {
    auto store = open();
    LockHolder other(file());
    EXPECT_EQ(store->apply(credit(3000)), Saved::Pending);
    EXPECT_EQ(store->apply(purchase(600)), Saved::Pending) << "after a pending change, in order";
    // The purchase is worked out on top of the pending credit: 5000 + 3000 - 600 = 7400.
    EXPECT_EQ(store->get_int("KillPrice"), 7400);
    logs.restart();
    // A plain write has no pending form: it fails and is reported, and the caller has to deal with
    // it.
    EXPECT_FALSE(store->set_int("Sound", 1)) << "a plain write waits its turn too";
    EXPECT_TRUE(logs.contains("could not store Sound"));
    // The store must go before the lock does; otherwise it could still store the changes itself
    // and the side file would not be what carries them to the next start.
    store.reset();  // the game ends with the lock still held
    ASSERT_TRUE(other.release());
  }
  EXPECT_EQ(RawDb(file()).value("KillPrice"), "5000");
  auto store = open();
  EXPECT_EQ(store->get_int("KillPrice"), 7400);
  EXPECT_EQ(store->get_int("TankPurchase3"), 1);
  EXPECT_EQ(store->get_int("UnlockLevels"), 1);
  EXPECT_FALSE(fs::exists(side()));
  // A second restart shows that the changes were stored for good and are not applied again: a
  // repeat would give 9800 instead of 7400.
  store.reset();
  EXPECT_EQ(open()->get_int("KillPrice"), 7400);
  EXPECT_EQ(RawDb(file()).value("KillPrice"), "7400");
}

// The crash between the commit that makes a change and the removal of the side file: the file
// records the change as made, so the side file left behind does not make it again.
TEST_F(PendingTest, ASideFileLeftBehindByAKillAfterItsCommitMakesNothingTwice) {
  player();
  {
    auto store = open();
    LockHolder other(file());
    EXPECT_EQ(store->apply(credit(3000)), Saved::Pending);
    other.release();
    // The copy has to be taken while the change is still pending, because the successful retry
    // removes the side file. Putting it back afterwards gives the state a kill between commit and
    // removal leaves.
    fs::copy_file(side(), dir.file("kept"));
    EXPECT_TRUE(store->retry_pending());
  }
  fs::copy_file(dir.file("kept"), side());
  auto store = open();
  // 8000 means the change was recognised as already made; applying it again would give 11000.
  EXPECT_EQ(store->get_int("KillPrice"), 8000);
  EXPECT_FALSE(fs::exists(side()));
}

TEST_F(PendingTest, APurchaseTheCashNoLongerCoversWhenItIsStoredIsDroppedWithAWarning) {
  player(1000);
  auto store = open();
  // The other process spends the cash while it holds the lock.
  LockHolder other(file(), "UPDATE prefs SET value = 100 WHERE key = 'KillPrice'");
  EXPECT_EQ(store->apply(purchase(800)), Saved::Pending);
  // The store still goes by the 1000 it knew, so the pending purchase reads as 1000 - 800 = 200.
  // The other process's 100 counts only once its transaction has ended.
  EXPECT_EQ(store->get_int("KillPrice"), 200);
  EXPECT_EQ(store->get_int("TankPurchase3"), 1);
  ASSERT_TRUE(other.release());
  logs.restart();
  // True although the purchase was dropped and not stored: a change that can no longer be made
  // must not stay in the queue and block those after it.
  EXPECT_TRUE(store->retry_pending());
  EXPECT_EQ(logs.count(LogLevel::Warning), 1u);
  EXPECT_TRUE(logs.contains("dropped a purchase kept from earlier: \"KillPrice\" is 100, below 800"));
  // Dropping undoes the whole purchase in the store's view: cash shows the file's 100 and the tank
  // is no longer owned.
  EXPECT_EQ(store->get_int("KillPrice"), 100);
  EXPECT_EQ(store->get_int("TankPurchase3"), 0);
  EXPECT_EQ(RawDb(file()).value("TankPurchase3"), "");
  // Refused at once when the file already disagrees.
  EXPECT_EQ(store->apply(purchase(800)), Saved::Refused);
  EXPECT_EQ(store->get_int("KillPrice"), 100);
}

TEST_F(PendingTest, AFullDiskKeepsTheCreditPendingUntilThereIsRoom) {
  // Must be set before the stores are opened. Four pages hold the small values and the 6000
  // characters below, but not the 64 KiB text.
  quick.max_pages = 4;
  player();
  auto store = open();
  ASSERT_TRUE(store->set_string("Big", std::string(6000, 'x')));
  const std::string huge(64 * 1024, 'y');
  // The credit itself would fit, but it shares one change with the huge text, so the two wait
  // together.
  EXPECT_EQ(store->apply(PrefChange("a credit").add("KillPrice", 3000, 0, INT32_MAX).set("Big", huge)), Saved::Pending);
  EXPECT_TRUE(logs.contains("database or disk is full"));
  EXPECT_EQ(store->get_int("KillPrice"), 8000);
  EXPECT_FALSE(store->retry_pending());
  store.reset();
  // Lifts the cap for the next store, which then has room to store the pending change as it opens.
  quick.max_pages = 0;
  EXPECT_EQ(open()->get_int("KillPrice"), 8000);
  EXPECT_EQ(RawDb(file()).value("KillPrice"), "8000");
}

// Unlike apply, update keeps nothing pending when the file is locked: it returns false and its
// error line only names the keys the callback had asked to write.
TEST_F(PendingTest, AnUpdateThatCannotBeStoredNamesItsKeys) {
  player();
  auto store = open();
  LockHolder other(file());
  logs.restart();
  EXPECT_FALSE(store->update([](const PrefStore& now, std::vector<PrefWrite>& writes) {
    writes.emplace_back("KillPrice", now.get_int("KillPrice") + 3000);
    writes.emplace_back("UnlockLevels", 1);
  }));
  EXPECT_TRUE(logs.contains("could not store KillPrice, UnlockLevels (database is locked)"));
}

// With 1000 left below the maximum, a credit of 3000 adds 1000 and loses 2000. It still counts as
// stored, so the warning is the only sign of the loss.
TEST_F(PendingTest, ACreditAtTheMaximumSaysHowMuchCouldNotBeAddedInOneWarning) {
  player(INT32_MAX - 1000);
  auto store = open();
  logs.restart();
  EXPECT_EQ(store->apply(credit(3000)), Saved::Stored);
  EXPECT_EQ(store->get_int("KillPrice"), INT32_MAX);
  EXPECT_EQ(logs.count(LogLevel::Warning), 1u);
  EXPECT_TRUE(logs.contains("a win's credit: \"KillPrice\" is at its maximum 2147483647; 2000 of the 3000 could not be added"));
  EXPECT_EQ(store->apply(credit(3000)), Saved::Stored);
  EXPECT_EQ(logs.count(LogLevel::Warning), 2u) << "one for each credit";
}

TEST_F(PendingTest, ADamagedSideFileIsMovedAsideWithOneWarningAndTheStoreOpens) {
  // A sound side file, used in two ways: cut in half as one of the damaged cases, and whole at the
  // end as the control.
  const std::string good = R"({"version": 1, "changes": [{"id": "a-1", "what": "a credit", "steps": [{"op": "add", "key": "KillPrice", "value": 3000, "lo": 0, "hi": 2147483647}]}]})";
  struct Case {
    const char* what;
    std::string text;
  };
  // Damage is more than broken JSON: 4294967296 is 2^32 and does not fit 32 bits, a range from 5
  // to 0 admits no value, and the last case is one byte over the size limit.
  const Case cases[] = {
      {"not JSON", "{\"version\": 1, \"chan"},
      {"half a file", good.substr(0, good.size() / 2)},
      {"a newer version", R"({"version": 2, "changes": []})"},
      {"an unknown step", R"({"version": 1, "changes": [{"id": "a-1", "what": "x", "steps": [{"op": "multiply", "key": "KillPrice", "value": 2}]}]})"},
      {"a number past 32 bits", R"({"version": 1, "changes": [{"id": "a-1", "what": "x", "steps": [{"op": "set", "key": "KillPrice", "value": 4294967296}]}]})"},
      {"an empty range", R"({"version": 1, "changes": [{"id": "a-1", "what": "x", "steps": [{"op": "add", "key": "K", "value": 1, "lo": 5, "hi": 0}]}]})"},
      {"too large", std::string(PendingFile::kMaxBytes + 1, ' ')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(dir.path());
    fs::create_directories(dir.path());
    player();
    // Written only after player() has closed its store, or that store's opening would already have
    // dealt with the side file.
    write_file(side(), c.text);
    logs.restart();
    auto store = open();
    EXPECT_TRUE(store->persistent());
    EXPECT_EQ(logs.count(LogLevel::Warning), 1u);
    EXPECT_TRUE(logs.contains("is damaged"));
    // Cash stays at 5000, so no step of a damaged file is applied, not even partly.
    EXPECT_EQ(store->get_int("KillPrice"), 5000);
    EXPECT_FALSE(fs::exists(side()));
  }
  fs::remove_all(dir.path());
  fs::create_directories(dir.path());
  player();
  // The control: 5000 + 3000 = 8000 shows that the files above were turned down for their damage
  // and not because the test has the format wrong.
  write_file(side(), good);
  EXPECT_EQ(open()->get_int("KillPrice"), 8000) << "the sound file of the same shape is stored";
}

}  // namespace
}  // namespace tf::testing
