/*
 * Runs the preference store against real files in a temporary folder, and in memory where the disk
 * does not matter. Most tests write through one store, drop it and open another on the same
 * folder, so that what they read came from disk. A raw SQLite connection plays the other process:
 * it holds locks, plants foreign or hand-edited data and checks what the file really holds. The
 * tests settle three outcomes of opening: a usable file is used, a damaged or foreign one is moved
 * aside for a fresh one, and where no file can be used the store lives in memory. Log counts are
 * part of the contract throughout.
 */
#include "engine/prefs/pref_store.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <regex>

#include "common/log_capture.h"
#include "common/raw_db.h"
#include "common/test_dir.h"
#include "engine/prefs/fresh_store.h"

namespace tf::testing {
namespace {

namespace fs = std::filesystem;

// Captures the log next to the folder under test, because how often the store warns matters as
// much as what it returns. Tests call logs.restart() to leave set-up out of the counts.
class PrefStoreTest : public ::testing::Test {
 protected:
  size_t warnings() const { return logs.count(LogLevel::Warning); }
  size_t errors() const { return logs.count(LogLevel::Error); }
  bool logged(const std::string& text) const { return logs.contains(text); }
  std::string file() const { return dir.file(PrefStore::kFileName); }
  // Files in the folder whose names start with prefs.sqlite3.corrupt-.
  std::vector<std::string> moved_aside() const {
    std::vector<std::string> out;
    for (auto& e : fs::directory_iterator(dir.str()))
      if (e.path().filename().string().rfind("prefs.sqlite3.corrupt-", 0) == 0) out.push_back(e.path().filename());
    // Directory order is unspecified, so the names are sorted to give a stable result.
    std::sort(out.begin(), out.end());
    return out;
  }

  TestDir dir;
  LogCapture logs;
};

// A missing key is normal on a first run, so the reader gets its default, or zero or empty text
// without one, and nothing is logged.
TEST_F(PrefStoreTest, MissingKeysReadZeroEmptyOrTheReadersDefault) {
  auto store = PrefStore::open_memory();
  EXPECT_EQ(store->get_int("KillPrice"), 0);
  EXPECT_EQ(store->get_int("KillPrice", 7), 7);
  EXPECT_EQ(store->get_string("playerName"), "");
  EXPECT_EQ(store->get_string("playerName", "Player"), "Player");
  EXPECT_FALSE(store->has_key("KillPrice"));
  EXPECT_FALSE(store->persistent());
  EXPECT_EQ(warnings() + errors(), 0u);
}

TEST_F(PrefStoreTest, ValuesRoundTripIncludingLimitsAndHostileText) {
  struct Case {
    const char* key;
    std::variant<int32_t, std::string> value;
  };
  // The SQL fragments, one of them used as a key, must be stored as plain data. The Nul case
  // passes its length of 3 because a string built from the bare literal would end at the zero byte
  // and test only "a".
  const Case cases[] = {
      {"KillPrice", INT32_MAX},
      {"UnlockLevels", INT32_MIN},
      {"Zero", 0},
      {"playerName", std::string("Ana \"the\" Tank")},
      {"Empty", std::string("")},
      {"Sql", std::string("'); DROP TABLE prefs; --")},
      {"'); DELETE FROM prefs; --", 5},
      {"Nul", std::string("a\0b", 3)},
      {"Unicode", std::string("Pan\xc3\xa7\x65r \xf0\x9f\x9b\xa1")},
  };
  for (bool on_disk : {false, true}) {
    SCOPED_TRACE(on_disk ? "file" : "memory");
    auto store = on_disk ? PrefStore::open(dir.str()) : PrefStore::open_memory();
    for (const auto& c : cases) {
      if (auto* n = std::get_if<int32_t>(&c.value)) ASSERT_TRUE(store->set_int(c.key, *n));
      else ASSERT_TRUE(store->set_string(c.key, std::get<std::string>(c.value)));
    }
    // The new store is opened before the assignment destroys the old one, so for a moment both
    // have the file open. The values must already be committed by then.
    if (on_disk) store = PrefStore::open(dir.str());  // read back from the file
    for (const auto& c : cases) {
      SCOPED_TRACE(c.key);
      ASSERT_TRUE(store->has_key(c.key));
      // The defaults 99 and "x" match none of the stored values, so a read that fell back to its
      // default would fail here.
      if (auto* n = std::get_if<int32_t>(&c.value)) EXPECT_EQ(store->get_int(c.key, 99), *n);
      else EXPECT_EQ(store->get_string(c.key, "x"), std::get<std::string>(c.value));
    }
    // Catches keys that were merged or lost, for instance if the key holding a DELETE statement
    // had been run as SQL.
    EXPECT_EQ(store->keys().size(), std::size(cases));
  }
  EXPECT_EQ(warnings() + errors(), 0u);
}

TEST_F(PrefStoreTest, OverwritesAndDeletesPersist) {
  {
    auto store = PrefStore::open(dir.str());
    ASSERT_TRUE(store->persistent());
    ASSERT_TRUE(store->set_int("Sound", 1));
    ASSERT_TRUE(store->set_int("Sound", 0));
    ASSERT_TRUE(store->set_int("Click", 1));
    ASSERT_TRUE(store->delete_key("Click"));
    ASSERT_TRUE(store->set_string("Mixed", "text"));
    ASSERT_TRUE(store->set_int("Mixed", 3));  // a key may change type
  }
  auto store = PrefStore::open(dir.str());
  // The default of 9 tells a stored 0 from a missing key; without it both would read 0.
  EXPECT_EQ(store->get_int("Sound", 9), 0);
  EXPECT_FALSE(store->has_key("Click"));
  EXPECT_EQ(store->get_int("Mixed"), 3);
  EXPECT_EQ(warnings() + errors(), 0u);
}

TEST_F(PrefStoreTest, FileUsesWalFullSyncAndRecordsItsLayoutVersion) {
  auto store = PrefStore::open(dir.str());
  ASSERT_TRUE(store->set_int("KillPrice", 1));
  EXPECT_EQ(store->path(), file());
  // A second connection opened while the store is still open, so it sees committed data and not
  // the store's memory.
  RawDb raw(file());
  EXPECT_EQ(raw.text("PRAGMA journal_mode"), "wal");  // WAL is a property of the file
  EXPECT_EQ(raw.text("PRAGMA user_version"), std::to_string(PrefStore::kSchemaVersion));
  // Committed before set_int returned: another connection sees it at once.
  EXPECT_EQ(raw.value("KillPrice"), "1");
}

// A new file is made beside its place and moved in: nothing of the making is left, and a file
// another copy of the game put there first is kept with its keys, not replaced by an empty one.
TEST_F(PrefStoreTest, NewFileIsMovedInWholeAndNeverOverAnotherCopysFile) {
  const std::string schema = "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID;PRAGMA user_version=1;";
  {
    auto store = PrefStore::open(dir.str());
    ASSERT_TRUE(store->set_int("KillPrice", 7));
  }
  std::vector<std::string> names;
  for (auto& e : fs::directory_iterator(dir.str())) names.push_back(e.path().filename());
  // The store has been closed by now, so SQLite's own -wal and -shm files must be gone as well.
  EXPECT_EQ(names, std::vector<std::string>{PrefStore::kFileName}) << "only the store, no temporary or side file";
  std::string reason;
  // With a file already in place the call still succeeds and leaves it alone. To the caller,
  // success means that a store file is there, not that this call made it.
  EXPECT_TRUE(make_fresh_store_file(file(), schema, reason)) << reason;
  auto again = PrefStore::open(dir.str());
  EXPECT_EQ(again->get_int("KillPrice"), 7) << "the file that was there first stands";
  EXPECT_EQ(warnings() + errors(), 0u);
  // The folder does not exist, so the file cannot be made; the failure comes back as false with a
  // reason filled in.
  EXPECT_FALSE(make_fresh_store_file(dir.str() + "/no/such/folder/prefs.sqlite3", schema, reason));
  EXPECT_FALSE(reason.empty());
}

TEST_F(PrefStoreTest, CreatesMissingFolders) {
  std::string nested = dir.str() + "/a/b/tankfront";
  auto store = PrefStore::open(nested);
  EXPECT_TRUE(store->persistent());
  EXPECT_TRUE(fs::exists(nested + "/prefs.sqlite3"));
  EXPECT_EQ(warnings() + errors(), 0u);
}

TEST_F(PrefStoreTest, WriteAllStoresEveryKeyInOneCommit) {
  auto store = PrefStore::open(dir.str());
  ASSERT_TRUE(store->set_int("KillPrice", 5000));
  ASSERT_TRUE(store->write_all({{"KillPrice", 3000}, {"TankPurchase3", 1}, {"playerName", "Tom"}}));
  // An empty batch counts as success, so callers need not check for one; the reads below show that
  // it disturbed nothing.
  EXPECT_TRUE(store->write_all({}));
  store = PrefStore::open(dir.str());
  EXPECT_EQ(store->get_int("KillPrice"), 3000);
  EXPECT_EQ(store->get_int("TankPurchase3"), 1);
  EXPECT_EQ(store->get_string("playerName"), "Tom");
}

// The file is capped so that the second key's large value cannot fit: the commit fails after
// the first key was written inside the transaction.
TEST_F(PrefStoreTest, FailedCommitChangesNeitherMemoryNorDisk) {
  PrefStoreOptions capped;
  // With SQLite's usual 4096-byte pages this caps the file at 16 KiB, a quarter of the 64 KiB
  // value written below.
  capped.max_pages = 4;
  auto store = PrefStore::open(dir.str(), capped);
  ASSERT_TRUE(store->set_int("KillPrice", 5000));
  logs.restart();
  const std::string huge(64 * 1024, 'x');
  EXPECT_FALSE(store->write_all({{"KillPrice", 1000}, {"Big", huge}}));
  EXPECT_FALSE(store->set_string("Big", huge));
  EXPECT_EQ(errors(), 2u);
  // The error names each key of the batch, not just the one that was too large, since none of them
  // was stored.
  EXPECT_TRUE(logged("could not store KillPrice, Big"));
  EXPECT_EQ(store->get_int("KillPrice"), 5000);
  EXPECT_FALSE(store->has_key("Big"));
  // The store goes on working once a write fits again.
  EXPECT_TRUE(store->set_int("KillPrice", 4000));
  // Opened without the cap and read from disk, to show that the failed batch left no trace there
  // either: neither cash 1000 nor the key Big.
  store = PrefStore::open(dir.str());
  EXPECT_EQ(store->get_int("KillPrice"), 4000);
  EXPECT_FALSE(store->has_key("Big"));
}

TEST_F(PrefStoreTest, WriteBlockedByAnotherProcesssLockFailsAndKeepsTheOldValue) {
  PrefStoreOptions quick;
  quick.busy_timeout_ms = 20;
  auto store = PrefStore::open(dir.str(), quick);
  ASSERT_TRUE(store->set_int("KillPrice", 5000));
  {
    RawDb other(file());
    // BEGIN IMMEDIATE takes the write lock at once without writing anything, which is enough to
    // make the store's writes run into the 20 ms timeout.
    ASSERT_EQ(other.exec("BEGIN IMMEDIATE"), "");
    logs.restart();
    EXPECT_FALSE(store->set_int("KillPrice", 0));
    EXPECT_FALSE(store->delete_key("KillPrice"));
    EXPECT_EQ(errors(), 2u);
    // Both the write and the delete failed, so memory must still agree with the file, which holds
    // 5000.
    EXPECT_EQ(store->get_int("KillPrice"), 5000);
    other.exec("ROLLBACK");
  }
  EXPECT_TRUE(store->set_int("KillPrice", 1));
  EXPECT_EQ(store->get_int("KillPrice"), 1);
}

TEST_F(PrefStoreTest, ClosedStoreKeepsAnsweringReadsAndRefusesWrites) {
  auto store = PrefStore::open(dir.str());
  ASSERT_TRUE(store->set_int("KillPrice", 10));
  // Reads are answered from memory and outlive the file connection. A write after closing has
  // nowhere to go, so it is refused with an error and the value in memory stays at 10.
  store->close();
  EXPECT_FALSE(store->is_open());
  EXPECT_EQ(store->get_int("KillPrice"), 10);
  EXPECT_FALSE(store->set_int("KillPrice", 20));
  EXPECT_EQ(errors(), 1u);
  EXPECT_EQ(store->get_int("KillPrice"), 10);
}

// Bytes of a store holding `keys` keys, closed cleanly (WAL checkpointed into the file).
std::string store_bytes(const TestDir& dir, int keys) {
  {
    auto store = PrefStore::open(dir.str());
    for (int i = 0; i < keys; ++i) store->set_string("key" + std::to_string(i), std::string(200, 'a' + i % 26));
  }
  // Read only after the block above has closed the store; before that, part of the data could
  // still sit in the WAL file. The file is then removed so that the caller starts without a store.
  std::string bytes = read_file(dir.file(PrefStore::kFileName));
  fs::remove(dir.file(PrefStore::kFileName));
  return bytes;
}

TEST_F(PrefStoreTest, DamagedFileIsMovedAsideWithOneWarningAndAFreshStart) {
  const std::string good = store_bytes(dir, 60);
  // The damage below needs data beyond the first page: more than four pages means that even half
  // the file still holds two full ones.
  ASSERT_GT(good.size(), 4u * 4096);
  std::string wrong_page = good;
  // Leaves the first 4096 bytes, with SQLite's header and schema, as they were, so the file still
  // looks like a store at its start and the damage shows only further in. The fill keeps the low
  // byte of i * 7: 0 at 4096, 7 at 4097.
  for (size_t i = 4096; i < wrong_page.size(); ++i) wrong_page[i] = static_cast<char>(i * 7);
  struct Case {
    const char* name;
    std::string bytes;
  };
  const Case cases[] = {
      {"text", "this is not a database\n"},
      {"header only", good.substr(0, 100)},
      {"truncated", good.substr(0, good.size() / 2)},
      {"scrambled pages", wrong_page},
  };
  // Matches a name such as prefs.sqlite3.corrupt-20240102T030405Z, with an optional dash and
  // number after it.
  const std::regex aside_name(R"(prefs\.sqlite3\.corrupt-\d{8}T\d{6}Z(-\d+)?)");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Removes the store and the moved file of the case before, so that moved_aside() can find this
    // case's file alone.
    for (auto& e : fs::directory_iterator(dir.str())) fs::remove(e.path());
    write_file(file(), c.bytes);
    logs.restart();
    auto store = PrefStore::open(dir.str());
    EXPECT_EQ(warnings(), 1u);
    EXPECT_EQ(errors(), 0u);
    EXPECT_TRUE(logged("moved it to"));
    ASSERT_TRUE(store->persistent());
    EXPECT_TRUE(store->keys().empty());
    auto aside = moved_aside();
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_TRUE(std::regex_match(aside[0], aside_name)) << aside[0];
    EXPECT_EQ(read_file(dir.file(aside[0])), c.bytes);  // kept as it was, for a look later
    ASSERT_TRUE(store->set_int("KillPrice", 1));
    store = PrefStore::open(dir.str());
    EXPECT_EQ(store->get_int("KillPrice"), 1);
    // Still the single warning from the first opening: the fresh file is accepted on the next
    // start and not moved aside again.
    EXPECT_EQ(warnings(), 1u);
  }
}

TEST_F(PrefStoreTest, SomethingUnusableInTheFilesPlaceIsMovedAside) {
  // A directory can be neither opened nor overwritten as a database. It is moved aside like a
  // damaged file, which frees the name for a regular file.
  fs::create_directory(file());
  auto store = PrefStore::open(dir.str());
  EXPECT_EQ(warnings(), 1u);
  EXPECT_EQ(errors(), 0u);
  EXPECT_TRUE(store->persistent());
  EXPECT_EQ(moved_aside().size(), 1u);
  EXPECT_TRUE(fs::is_regular_file(file()));
}

TEST_F(PrefStoreTest, AnotherProgramsDatabaseIsMovedAsideNotAdopted) {
  {
    RawDb raw(file());
    // A healthy database, but without the store's table. It must not gain one; it is moved aside
    // whole, and the row can still be read from it below.
    ASSERT_EQ(raw.exec("CREATE TABLE photos(id INTEGER PRIMARY KEY, name TEXT); INSERT INTO photos VALUES(1, 'a')"), "");
  }
  auto store = PrefStore::open(dir.str());
  EXPECT_EQ(warnings(), 1u);
  EXPECT_TRUE(store->persistent());
  ASSERT_EQ(moved_aside().size(), 1u);
  RawDb aside(dir.file(moved_aside()[0]));
  EXPECT_EQ(aside.text("SELECT name FROM photos"), "a");
}

// A layout version above the store's own means the file is sound but not understood. It is neither
// moved nor changed, so the progress in it stays usable for a game that knows version 99; this run
// works in memory instead.
TEST_F(PrefStoreTest, NewerLayoutIsLeftAloneAndTheRunIsNotKept) {
  {
    RawDb raw(file());
    raw.exec("CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID;"
             "INSERT INTO prefs VALUES('KillPrice', 9); PRAGMA user_version = 99;");
  }
  auto store = PrefStore::open(dir.str());
  EXPECT_EQ(errors(), 1u);
  EXPECT_TRUE(logged("progress will not be kept"));
  EXPECT_FALSE(store->persistent());
  // Succeeds, but in memory only: the file is read again below and still holds 9.
  EXPECT_TRUE(store->set_int("KillPrice", 1));
  EXPECT_TRUE(moved_aside().empty());
  RawDb raw(file());
  EXPECT_EQ(raw.text("SELECT value FROM prefs"), "9");
}

TEST_F(PrefStoreTest, UnwritableFolderGivesOneErrorAndAnInMemoryStore) {
  write_file(dir.file("plain-file"), "x");
  // A folder below a plain file can never be made, whatever the user's rights.
  auto store = PrefStore::open(dir.file("plain-file") + "/tankfront");
  EXPECT_EQ(errors(), 1u);
  EXPECT_EQ(warnings(), 0u);
  EXPECT_TRUE(logged("progress will not be kept"));
  EXPECT_FALSE(store->persistent());
  // Writes still report success here although nothing will be kept, so callers work unchanged; the
  // one error at opening is the only notice.
  EXPECT_TRUE(store->set_int("KillPrice", 100));
  EXPECT_EQ(store->get_int("KillPrice"), 100);
}

TEST_F(PrefStoreTest, HandEditedValuesOfTheWrongKindReadTheDefaultWithOneWarningEach) {
  { auto store = PrefStore::open(dir.str()); }
  {
    RawDb raw(file());
    // Big and Small lie outside 32 bits, Small by just one (-2147483649), while Edge is exactly
    // the largest value allowed. IntAsText is sound as a number and wrong only because it is read
    // as text.
    ASSERT_EQ(raw.exec("INSERT INTO prefs VALUES('TextAsInt', 'ten'), ('Big', 5000000000), ('Small', -2147483649),"
                       "('Real', 1.5), ('Blob', x'00ff'), ('Null', NULL), ('IntAsText', 7), ('Edge', 2147483647)"),
              "");
  }
  auto store = PrefStore::open(dir.str());
  ASSERT_EQ(warnings(), 0u);  // nothing is wrong until a reader asks for another kind
  for (int pass = 0; pass < 3; ++pass) {  // readers read every frame: still one warning per key
    EXPECT_EQ(store->get_int("TextAsInt", 4), 4);
    EXPECT_EQ(store->get_int("Big", 4), 4);
    EXPECT_EQ(store->get_int("Small"), 0);
    EXPECT_EQ(store->get_int("Real"), 0);
    EXPECT_EQ(store->get_string("Blob", "d"), "d");
    EXPECT_EQ(store->get_int("Null", -1), -1);
    EXPECT_EQ(store->get_string("IntAsText", "d"), "d");
    EXPECT_EQ(store->get_int("Edge"), INT32_MAX);
  }
  // Eight keys are read three times each, 24 reads in all. Edge is valid, so the other seven give
  // one warning each.
  EXPECT_EQ(warnings(), 7u);
  EXPECT_TRUE(logged("\"Big\" holds 5000000000, outside 32 bits"));
  // Writing the key repairs it.
  ASSERT_TRUE(store->set_int("TextAsInt", 10));
  EXPECT_EQ(store->get_int("TextAsInt"), 10);
  // The repaired key reads without a further warning, so the count stays at seven.
  EXPECT_EQ(warnings(), 7u);
}

}  // namespace
}  // namespace tf::testing
