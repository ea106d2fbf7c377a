/*
 * Stores integer and text preferences in one SQLite table and keeps a copy of its rows in memory,
 * which answers the reads. Opening retries while the file is busy, moves a damaged file aside, and
 * otherwise falls back to an in-memory store filled with whatever can still be read. Sets, deletes
 * and updates all go through run_write, one transaction each, and new values reach the cache only
 * after the commit. The prepared statements it uses exist once open_db has succeeded and are
 * dropped before the connection closes.
 */
#include "engine/prefs/pref_store.h"

#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <system_error>
#include <thread>

#include "engine/core/data_dir.h"
#include "engine/core/log.h"

namespace tf {

namespace {

namespace fs = std::filesystem;

// Also a marker: unusable_file hands this text back as its reason, and open() compares with it to
// choose between moving the thing aside and reading it where it is.
constexpr const char* kNotPlainFile = "not a plain file";
constexpr const char* kNotKept = "; running on an in-memory store, progress will not be kept";

// Extended result codes keep the primary code in their low byte: SQLITE_CORRUPT_INDEX is 779, or
// 0x30B, and masks to 11, which is SQLITE_CORRUPT.
bool is_corruption(int rc) {
  int primary = rc & 0xff;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_FORMAT;
}

std::string utc_stamp() {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  gmtime_r(&now, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%dT%H%M%SZ", &tm);
  return buf;
}

// Renames `file` (and its WAL, which must never be replayed onto a fresh file) to
// file.corrupt-<UTC time>; the shared-memory index is only a cache and is removed.
bool move_aside(const std::string& file, std::string& aside, std::string& reason) {
  std::string base = file + ".corrupt-" + utc_stamp();
  aside = base;
  // A second move within the same second finds the name taken and tries -2, -3 and so on up to
  // -999, so that a file set aside earlier is kept.
  for (int n = 2; fs::exists(aside) && n < 1000; ++n) aside = base + "-" + std::to_string(n);
  std::error_code ec;
  fs::rename(file, aside, ec);
  if (ec) {
    reason = ec.message();
    return false;
  }
  if (fs::exists(file + "-wal", ec)) fs::rename(file + "-wal", aside + "-wal", ec);
  fs::remove(file + "-shm", ec);
  return true;
}

// True when something is at `file` that this process cannot use as its store: not a plain
// file, or one it may not read and write.
bool unusable_file(const std::string& file, std::string& reason) {
  std::error_code ec;
  auto status = fs::status(file, ec);
  // Nothing there, or a status that cannot be read, is not reported as unusable; the caller then
  // keeps the failure SQLite gave it.
  if (ec || !fs::exists(status)) return false;
  if (!fs::is_regular_file(status)) {
    reason = kNotPlainFile;
    return true;
  }
  if (access(file.c_str(), R_OK | W_OK) != 0) {
    reason = std::string("cannot be read and written: ") + std::strerror(errno);
    return true;
  }
  return false;
}

// Puts a backslash before quotes and backslashes, so the end of a value is clear in a message: a"b
// is shown as "a\"b".
std::string quote_text(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

// Lists keys without their values, for the messages run_write logs when something was not stored.
std::string key_list(std::span<const PrefWrite> writes, const std::string* erase_key) {
  std::string out;
  for (const auto& w : writes) out += (out.empty() ? "" : ", ") + w.key;
  if (erase_key) out += (out.empty() ? "" : ", ") + *erase_key;
  return out;
}

}  // namespace

PrefStore::~PrefStore() { close(); }

// Takes the same road as a file, with an empty name selecting SQLite's in-memory database, so
// layout and statements are the same. The result is not null even on failure: finalize() then
// leaves db_ null, which run_write refuses, and the cache is empty.
std::unique_ptr<PrefStore> PrefStore::open_memory() {
  auto store = std::unique_ptr<PrefStore>(new PrefStore);
  std::string reason;
  if (store->open_db("", {}, reason) != OpenResult::Ok) {
    // Only an out-of-memory condition gets here; the store then answers defaults and refuses writes.
    log_error("preference store: cannot create an in-memory store: ", reason);
    store->finalize();
  }
  return store;
}

// Does not return null: whatever cannot be opened ends in open_fallback. The steps build on each
// other: a busy file is retried first, then a look at the path may turn Failed into Corrupt, and
// after a damaged file has been moved the second result passes through the same last checks as the
// first.
std::unique_ptr<PrefStore> PrefStore::open(const std::string& dir, const PrefStoreOptions& options) {
  std::string reason;
  std::string file = dir.empty() ? "" : (fs::path(dir) / kFileName).string();
  if (!prepare_data_dir(dir, reason)) {
    log_error("preference store: ", reason, kNotKept);
    return open_fallback(file, "the data folder " + dir + " cannot be written");
  }
  auto store = std::unique_ptr<PrefStore>(new PrefStore);
  OpenResult result = store->open_db(file, options, reason);
  // Another copy of the game opening or setting up the same file at this moment: in a few cases
  // (switching the journal, a lock both sides want to raise) the library answers "busy" at once
  // instead of waiting. Open afresh until the busy timeout has passed rather than give up the
  // player's file for an in-memory store.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(options.busy_timeout_ms);
  // Busy is read from the connection's last error, so the failed store has to live until this
  // test. Replacing it in the loop closes its connection before the next try.
  for (int attempt = 1; result == OpenResult::Failed && store->db_ &&
                        (sqlite3_extended_errcode(store->db_) & 0xff) == SQLITE_BUSY &&
                        std::chrono::steady_clock::now() < deadline;
       ++attempt) {
    store = std::unique_ptr<PrefStore>(new PrefStore);
    // The wait grows by 3 ms per attempt up to 30 ms, plus 0 to 6 ms taken from the process id, so
    // that two colliding copies fall out of step. Process 100 waits 3 + 101 % 7 = 6 ms at its
    // first retry.
    std::this_thread::sleep_for(std::chrono::milliseconds(std::min(attempt, 10) * 3 + (getpid() + attempt) % 7));
    result = store->open_db(file, options, reason);
  }
  std::string unusable;
  if (result == OpenResult::Failed && unusable_file(file, unusable)) {
    if (unusable == kNotPlainFile) {
      result = OpenResult::Corrupt;  // a folder or device in the file's place: moved aside
      reason = unusable;
    } else {
      // The player's file, which we may not write: read what can be read and say so.
      store->finalize();
      log_error("preference store: ", file, " ", unusable, kNotKept);
      return open_fallback(file, file + " cannot be written");
    }
  }
  if (result == OpenResult::Corrupt) {
    // Close the connection before the rename: it would otherwise go on holding the moved file, and
    // open_db below needs db_ for a new one.
    store->finalize();
    std::string aside, why;
    if (!move_aside(file, aside, why)) {
      log_error("preference store: ", file, " is damaged or unreadable (", reason, ") and cannot be moved aside (", why, ")",
                kNotKept);
      return open_fallback(file, file + " is damaged and cannot be moved aside");
    }
    log_warning("preference store: ", file, " is damaged or unreadable (", reason, "); moved it to ", aside,
                " and started a fresh store");
    // The path is normally free now, so this creates a new file. If the result is Corrupt again
    // nothing more is moved; the last check below turns it into the fallback.
    result = store->open_db(file, options, reason);
  }
  if (result == OpenResult::Newer) {
    store->finalize();
    log_error("preference store: ", file, " was written by a newer version of the game (", reason, ")", kNotKept);
    return open_fallback(file, file + " was written by a newer version of the game");
  }
  if (result != OpenResult::Ok) {
    store->finalize();
    log_error("preference store: cannot open ", file, " (", reason, ")", kNotKept);
    return open_fallback(file, "cannot open " + file + " (" + reason + ")");
  }
  return store;
}

// From here on memory takes the place of the file: writes succeed but end with the process. An
// empty `file` leaves nothing to import, and a store that failed to open has no statements to
// import with.
std::unique_ptr<PrefStore> PrefStore::open_fallback(const std::string& file, const std::string& why) {
  auto store = open_memory();
  store->notice_ = "Progress will not be saved: " + why;
  if (!file.empty() && store->is_open()) store->import_read_only(file);
  return store;
}

namespace {

// An SQLite URI for a read-only look at `file` that never touches its WAL or shared-memory
// index (which a read-only folder may not let SQLite create).
std::string immutable_uri(const std::string& file) {
  std::string out = "file:";
  for (unsigned char c : fs::absolute(file).string()) {
    // These characters would change how the URI is read: % starts an escape, ? the query and # the
    // fragment. /tmp/50%?.db becomes file:/tmp/50%25%3F.db?immutable=1. The buffer holds the
    // percent sign, two hex digits and the closing zero.
    if (c == '%' || c == '?' || c == '#' || c < 0x20 || c >= 0x7f) {
      char buf[4];
      std::snprintf(buf, sizeof buf, "%%%02X", c);
      out += buf;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "?immutable=1";
}

}  // namespace

// Copies the rows into this store's own table with upsert_ and then builds the cache from that
// table, so reads and later writes work as in any other store. When both attempts fail, the store
// stays empty and callers get their defaults.
void PrefStore::import_read_only(const std::string& file) {
  std::error_code ec;
  if (!fs::is_regular_file(file, ec)) return;
  // First a normal read-only open (sees the WAL's latest commits); when that cannot be had, the
  // main file alone.
  std::string scratch;
  for (int attempt = 0; attempt < 2; ++attempt) {
    sqlite3* ro = nullptr;
    int rc = attempt == 0 ? sqlite3_open_v2(file.c_str(), &ro, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr)
                          : sqlite3_open_v2(immutable_uri(file).c_str(), &ro,
                                            SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr);
    sqlite3_stmt* st = nullptr;
    if (rc == SQLITE_OK) rc = sqlite3_prepare_v2(ro, "SELECT key, value FROM prefs", -1, &st, nullptr);
    size_t copied = 0;
    bool ok = rc == SQLITE_OK;
    // One transaction around the whole copy: if reading breaks off half way, the rollback removes
    // the partial rows and the second attempt starts from an empty table.
    if (ok) exec("BEGIN", scratch);
    while (ok && (rc = sqlite3_step(st)) == SQLITE_ROW) {
      if (sqlite3_column_type(st, 0) != SQLITE_TEXT) continue;
      // Binding the value as it came keeps its type, so load_cache can still tell an integer from
      // text or from something else.
      sqlite3_bind_value(upsert_, 1, sqlite3_column_value(st, 0));
      sqlite3_bind_value(upsert_, 2, sqlite3_column_value(st, 1));
      sqlite3_step(upsert_);
      sqlite3_reset(upsert_);
      sqlite3_clear_bindings(upsert_);
      ++copied;
    }
    ok = ok && rc == SQLITE_DONE;
    // Autocommit is off only while the BEGIN above is open, so an attempt that could not read the
    // table at all has nothing to end here.
    if (!sqlite3_get_autocommit(db_)) exec(ok ? "COMMIT" : "ROLLBACK", scratch);
    // Copied now, because finalizing and closing invalidate the connection's message.
    std::string why = ro ? sqlite3_errmsg(ro) : sqlite3_errstr(rc);
    sqlite3_finalize(st);
    sqlite3_close_v2(ro);
    if (ok) {
      load_cache(scratch);
      log_info("preference store: read ", copied, " values from ", file, " (read-only); changes are kept only until the game ends");
      return;
    }
    if (attempt == 1) log_info("preference store: cannot read ", file, " either (", why, "); starting from defaults");
  }
}

// Runs one or more statements and stops at the first that fails, which can leave a transaction
// open for the caller to roll back. `reason` is set only on failure. message may still be null at
// the end; sqlite3_free accepts that.
bool PrefStore::exec(const char* sql, std::string& reason) {
  char* message = nullptr;
  int rc = sqlite3_exec(db_, sql, nullptr, nullptr, &message);
  if (rc == SQLITE_OK) return true;
  reason = message ? message : sqlite3_errstr(rc);
  sqlite3_free(message);
  return false;
}

// Returns the first column of the first row as text. No row or a NULL gives an empty string and
// still counts as SQLITE_OK, so callers compare the answer as well as the code. On an error `out`
// keeps its old content.
int PrefStore::query_text(const char* sql, std::string& out) {
  sqlite3_stmt* st = nullptr;
  int code = sqlite3_prepare_v2(db_, sql, -1, &st, nullptr);
  if (code == SQLITE_OK) {
    code = sqlite3_step(st);
    if (code == SQLITE_ROW || code == SQLITE_DONE) {
      const unsigned char* t = code == SQLITE_ROW ? sqlite3_column_text(st, 0) : nullptr;
      // Copied here because finalizing the statement frees the column's text.
      out = t ? reinterpret_cast<const char*>(t) : "";
      code = SQLITE_OK;
    }
  }
  sqlite3_finalize(st);
  return code;
}

// Must run before the connection is closed or used again, since it takes the text of the last
// error. SQLite leaves db_ null only when it could not allocate the connection; the general text
// for the code serves then.
PrefStore::OpenResult PrefStore::failure(int code, std::string& reason) const {
  reason = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(code);
  return is_corruption(code) ? OpenResult::Corrupt : OpenResult::Failed;
}

// On failure the connection stays open, so that open() can read its error code; the caller has to
// finalize or replace the store before trying again. path_ is set last and therefore stays empty
// for a store that did not open.
PrefStore::OpenResult PrefStore::open_db(const std::string& file, const PrefStoreOptions& options,
                                         std::string& reason) {
  const bool in_memory = file.empty();
  int rc = sqlite3_open_v2(in_memory ? ":memory:" : file.c_str(), &db_,
                           SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc != SQLITE_OK) return failure(rc, reason);
  sqlite3_extended_result_codes(db_, 1);
  // Set before the first statement, so that the journal switch and the layout set-up can already
  // wait for another process's lock.
  sqlite3_busy_timeout(db_, options.busy_timeout_ms);
  std::string answer;
  if (!in_memory) {
    if ((rc = query_text("PRAGMA journal_mode=WAL", answer)) != SQLITE_OK) return failure(rc, reason);
    // When WAL cannot be had, SQLite may report success and answer with the mode that stays in
    // force, so the answer has to be compared too.
    if (answer != "wal") {
      reason = "the WAL journal is not available (journal mode " + answer + ")";
      return OpenResult::Failed;
    }
    // In WAL mode FULL syncs the log at each commit; with NORMAL the latest commits could be lost
    // in a power cut.
    if (!exec("PRAGMA synchronous=FULL", reason)) return OpenResult::Failed;
  }
  // Zero or less leaves SQLite's own limit. With 10, a write that needs an eleventh page fails as
  // full and run_write rolls it back.
  if (options.max_pages > 0) {
    std::string sql = "PRAGMA max_page_count=" + std::to_string(options.max_pages);
    if ((rc = query_text(sql.c_str(), answer)) != SQLITE_OK) return failure(rc, reason);
  }
  // The file is small: checking every page costs well under a millisecond. The full check, not
  // the quick one: a table whose rows are out of key order passes the quick check, and writes to
  // it then add a second row for a key instead of replacing the first.
  if ((rc = query_text("PRAGMA integrity_check", answer)) != SQLITE_OK) return failure(rc, reason);
  if (answer != "ok") {
    reason = "integrity check: " + answer;
    return OpenResult::Corrupt;
  }
  OpenResult layout = check_layout(reason);
  if (layout != OpenResult::Ok) return layout;
  if (!prepare_statements(reason)) return OpenResult::Corrupt;
  if (!load_cache(reason)) return failure(sqlite3_extended_errcode(db_), reason);
  path_ = file;
  return OpenResult::Ok;
}

// Decides by user_version, which is 0 in a database where nobody has set it. If kSchemaVersion
// were 1, then 0 would lead to the set-up below, 1 would be accepted as it is and 2 would be
// Newer. At 0, a file holding anything besides a prefs table is refused before a byte of the
// layout is written.
PrefStore::OpenResult PrefStore::check_layout(std::string& reason) {
  std::string answer;
  int rc = query_text("PRAGMA user_version", answer);
  if (rc != SQLITE_OK) return failure(rc, reason);
  int version = std::atoi(answer.c_str());
  if (version > kSchemaVersion) {
    reason = "layout version " + answer;
    return OpenResult::Newer;
  }
  if (version > 0) return OpenResult::Ok;
  // A new file, or someone else's database: only an empty one becomes ours.
  if ((rc = query_text("SELECT count(*) FROM sqlite_master WHERE name <> 'prefs'", answer)) != SQLITE_OK)
    return failure(rc, reason);
  if (answer != "0") {
    reason = "not a preference store";
    return OpenResult::Corrupt;
  }
  // IMMEDIATE takes the write lock at once, and the table and its version are committed together,
  // so another process sees both or neither. IF NOT EXISTS covers a copy of the game that created
  // the table between the count above and this lock.
  const std::string create = "BEGIN IMMEDIATE;"
                             "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID;"
                             "PRAGMA user_version=" + std::to_string(kSchemaVersion) + ";"
                             "COMMIT;";
  if (!exec(create.c_str(), reason)) {
    // The failure is read first, because a ROLLBACK that works replaces the connection's error.
    // `answer` only gives the rollback's own message somewhere to go.
    OpenResult result = failure(sqlite3_extended_errcode(db_), reason);
    if (!sqlite3_get_autocommit(db_)) exec("ROLLBACK", answer);
    return result;
  }
  return OpenResult::Ok;
}

// Preparing also tests the table's shape: it fails when prefs, one of its two columns or the
// uniqueness that ON CONFLICT(key) needs is absent, and open_db reports that as Corrupt. Slots
// filled before a failure are released by finalize().
bool PrefStore::prepare_statements(std::string& reason) {
  struct Item {
    sqlite3_stmt** slot;
    const char* sql;
  };
  const Item items[] = {
      {&begin_, "BEGIN IMMEDIATE"},
      {&commit_, "COMMIT"},
      {&rollback_, "ROLLBACK"},
      {&upsert_, "INSERT INTO prefs(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value = excluded.value"},
      {&erase_, "DELETE FROM prefs WHERE key = ?1"},
  };
  for (const auto& item : items) {
    if (sqlite3_prepare_v3(db_, item.sql, -1, SQLITE_PREPARE_PERSISTENT, item.slot, nullptr) != SQLITE_OK) {
      reason = std::string("not a preference store (") + sqlite3_errmsg(db_) + ")";
      return false;
    }
  }
  return true;
}

// Reads the table into a new map and swaps it in only after reaching the last row, so an error
// half way leaves the old cache in use. Within an update it runs under the write lock, which is
// how changes from other processes come in.
bool PrefStore::load_cache(std::string& reason) {
  Cache fresh;
  sqlite3_stmt* st = nullptr;
  int rc = sqlite3_prepare_v2(db_, "SELECT key, value FROM prefs", -1, &st, nullptr);
  while (rc == SQLITE_OK && (rc = sqlite3_step(st)) == SQLITE_ROW) {
    const char* k = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    // column_text goes before column_bytes, as the first may convert the value and the second then
    // gives the converted length. Using that length keeps zero bytes inside a key.
    std::string key(k ? k : "", static_cast<size_t>(sqlite3_column_bytes(st, 0)));
    Value v;
    switch (sqlite3_column_type(st, 1)) {
      case SQLITE_INTEGER:
        v.kind = Kind::Int;
        v.number = sqlite3_column_int64(st, 1);
        break;
      case SQLITE_TEXT: {
        v.kind = Kind::Text;
        const char* t = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
        v.text.assign(t ? t : "", static_cast<size_t>(sqlite3_column_bytes(st, 1)));
        break;
      }
      default:
        v.kind = Kind::Other;  // a real number, a blob or null: something a hand edit left
        break;
    }
    fresh[std::move(key)] = std::move(v);
    // Back to SQLITE_OK so that the loop condition steps again; the end of the rows or an error
    // stops it.
    rc = SQLITE_OK;
  }
  sqlite3_finalize(st);
  if (rc == SQLITE_DONE) {
    // A value another process changed is judged afresh (one warning again if it is still bad).
    for (auto it = warned_.begin(); it != warned_.end();) {
      auto old_value = cache_.find(*it), new_value = fresh.find(*it);
      // A key absent from either map counts as changed. Two values of kind Other compare as equal,
      // since their content is not kept.
      bool same = old_value != cache_.end() && new_value != fresh.end() && old_value->second.kind == new_value->second.kind &&
                  old_value->second.number == new_value->second.number && old_value->second.text == new_value->second.text;
      it = same ? std::next(it) : warned_.erase(it);
    }
    cache_.swap(fresh);
    return true;
  }
  reason = sqlite3_errmsg(db_);
  return false;
}

// Statements go before the connection they belong to. SQLite accepts null statements, so this also
// cleans up after a half-finished open, and the cleared pointers allow a second call.
void PrefStore::finalize() {
  for (sqlite3_stmt** st : {&begin_, &commit_, &rollback_, &upsert_, &erase_}) {
    sqlite3_finalize(*st);
    *st = nullptr;
  }
  if (db_) {
    sqlite3_close_v2(db_);
    db_ = nullptr;
  }
}

// The cache is left alone: reads still answer after closing, while run_write refuses because db_
// is null.
void PrefStore::close() {
  if (!db_) return;
  const bool was_file = !path_.empty();
  finalize();
  if (was_file) log_info("preference store: closed ", path_);
}

// A key is reported once, until a write, a delete or a changed value found by load_cache takes it
// out of warned_.
void PrefStore::warn_once(std::string_view key, const std::string& message) const {
  if (warned_.insert(std::string(key)).second) log_warning("preference store: ", message);
}

// The floor applies only to a stored value. With a floor of 0, a stored -5 reads as 0, but a
// missing key gives a fallback of -1 unchanged. A stored 3000000000 does not fit 32 bits and gives
// the fallback. The row itself is not corrected.
int32_t PrefStore::get_int(std::string_view key, int32_t fallback) const {
  auto it = cache_.find(key);
  if (it == cache_.end()) return fallback;
  const Value& v = it->second;
  if (v.kind == Kind::Int && v.number >= INT32_MIN && v.number <= INT32_MAX) {
    auto floor = floors_.find(key);
    if (floor != floors_.end() && v.number < floor->second) {
      warn_once(key, cat("\"", key, "\" holds ", v.number, ", below ", floor->second, "; reading ", floor->second, " instead"));
      return floor->second;
    }
    return static_cast<int32_t>(v.number);
  }
  if (v.kind == Kind::Int)
    warn_once(key, cat("\"", key, "\" holds ", v.number, ", outside 32 bits; reading ", fallback, " instead"));
  else
    warn_once(key, cat("\"", key, "\" does not hold an integer; reading ", fallback, " instead"));
  return fallback;
}

std::string PrefStore::get_string(std::string_view key, std::string_view fallback) const {
  auto it = cache_.find(key);
  if (it == cache_.end()) return std::string(fallback);
  if (it->second.kind == Kind::Text) return it->second.text;
  warn_once(key, cat("\"", key, "\" does not hold a string; reading ", quote_text(fallback), " instead"));
  return std::string(fallback);
}

// Changes only what get_int answers: the table, kind() and describe() keep the stored value. A
// second call for a key replaces its floor.
void PrefStore::set_floor(std::string_view key, int32_t floor) { floors_[std::string(key)] = floor; }

// `change` reads the store and fills a list of writes while the write lock is held, so two
// processes that each add 1 to a 5 end at 7. It has to use that list: a nested run_write would
// fail at BEGIN and roll back the outer transaction. On a closed store it still runs, just to name
// the keys in the log.
bool PrefStore::update(const Change& change) { return run_write({}, nullptr, &change); }

bool PrefStore::has_key(std::string_view key) const { return cache_.find(key) != cache_.end(); }

PrefStore::Kind PrefStore::kind(std::string_view key) const {
  auto it = cache_.find(key);
  return it == cache_.end() ? Kind::Missing : it->second.kind;
}

bool PrefStore::set_int(std::string_view key, int32_t value) {
  const PrefWrite w(key, value);
  return write_all(std::span<const PrefWrite>(&w, 1));
}

bool PrefStore::set_string(std::string_view key, std::string_view value) {
  const PrefWrite w(key, value);
  return write_all(std::span<const PrefWrite>(&w, 1));
}

bool PrefStore::delete_key(std::string_view key) {
  const std::string k(key);
  return run_write({}, &k);
}

// An empty list succeeds without a transaction, even on a closed store.
bool PrefStore::write_all(std::span<const PrefWrite> writes) {
  if (writes.empty()) return true;
  return run_write(writes, nullptr);
}

// rc carries the state through: SQLITE_DONE means that all has worked so far, and each later step
// runs only then, so the first failure falls through to the rollback. The writes and the erase are
// committed together or not at all.
bool PrefStore::run_write(std::span<const PrefWrite> writes, const std::string* erase_key, const Change* change) {
  std::vector<PrefWrite> changed;
  if (!db_) {
    if (change) (*change)(*this, changed);
    log_error("preference store: closed; not stored: ", key_list(change ? changed : writes, erase_key));
    return false;
  }
  // Reset right away, so the statement can be bound and run again. The result of the reset is
  // dropped because it only repeats the error of the step.
  auto step = [](sqlite3_stmt* st) {
    int rc = sqlite3_step(st);
    sqlite3_reset(st);
    return rc;
  };
  int rc = step(begin_);
  if (rc == SQLITE_DONE && change) {
    // The write lock is held: nobody else can commit until we do, so what we read now is what
    // the new values are computed from.
    std::string why;
    if (!load_cache(why)) {
      rc = sqlite3_extended_errcode(db_);
      // The load failed, so rc must not hold a value that reads as success; the transaction would
      // go on to commit without the change.
      if (rc == SQLITE_DONE || rc == SQLITE_OK) rc = SQLITE_ERROR;
    }
    if (rc == SQLITE_DONE) {
      (*change)(*this, changed);
      writes = changed;
    }
  }
  for (size_t i = 0; rc == SQLITE_DONE && i < writes.size(); ++i) {
    const PrefWrite& w = writes[i];
    // SQLITE_STATIC means SQLite keeps the pointer and makes no copy. That holds here because
    // `writes` outlives the step and the bindings are cleared straight after it.
    sqlite3_bind_text(upsert_, 1, w.key.data(), static_cast<int>(w.key.size()), SQLITE_STATIC);
    if (const int32_t* n = std::get_if<int32_t>(&w.value)) {
      sqlite3_bind_int(upsert_, 2, *n);
    } else {
      const std::string& s = std::get<std::string>(w.value);
      sqlite3_bind_text(upsert_, 2, s.data(), static_cast<int>(s.size()), SQLITE_STATIC);
    }
    rc = step(upsert_);
    sqlite3_clear_bindings(upsert_);
  }
  if (rc == SQLITE_DONE && erase_key) {
    sqlite3_bind_text(erase_, 1, erase_key->data(), static_cast<int>(erase_key->size()), SQLITE_STATIC);
    rc = step(erase_);
    sqlite3_clear_bindings(erase_);
  }
  if (rc == SQLITE_DONE) rc = step(commit_);
  if (rc != SQLITE_DONE) {
    // Taken before the rollback, which would replace it.
    std::string message = sqlite3_errmsg(db_);
    // Autocommit is already back on when BEGIN itself failed or when SQLite rolled back by itself,
    // as it can on a full disk; a ROLLBACK would then be an error.
    if (!sqlite3_get_autocommit(db_)) step(rollback_);
    log_error("preference store: could not store ", key_list(writes, erase_key), " (", message,
              "); the stored values are unchanged");
    return false;
  }
  // The commit is done, so the cache may follow. Going in list order lets the last of two writes
  // to one key win, as it did in the table.
  for (const auto& w : writes) {
    Value& v = cache_[w.key];
    if (const int32_t* n = std::get_if<int32_t>(&w.value)) {
      v.kind = Kind::Int;
      v.number = *n;
      v.text.clear();
    } else {
      v.kind = Kind::Text;
      v.text = std::get<std::string>(w.value);
    }
    // The key holds a good value again, so a bad one found later deserves a new warning.
    warned_.erase(w.key);
  }
  if (erase_key) {
    cache_.erase(*erase_key);
    warned_.erase(*erase_key);
  }
  return true;
}

std::vector<std::string> PrefStore::keys() const {
  std::vector<std::string> out;
  out.reserve(cache_.size());
  for (const auto& [k, v] : cache_) out.push_back(k);
  // Sorted, so that a listing does not depend on the order of the map.
  std::sort(out.begin(), out.end());
  return out;
}

// Shows what is stored, without the floor or the 32-bit limit of get_int, and logs no warning.
std::string PrefStore::describe(std::string_view key) const {
  auto it = cache_.find(key);
  std::string name(key);
  if (it == cache_.end()) return name + " is not set";
  switch (it->second.kind) {
    case Kind::Int: return name + " = " + std::to_string(it->second.number);
    case Kind::Text: return name + " = " + quote_text(it->second.text);
    default: return name + " holds a value that is neither an integer nor a string";
  }
}

}  // namespace tf
