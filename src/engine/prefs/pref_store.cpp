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
#include <random>
#include <thread>

#include "engine/core/data_dir.h"
#include "engine/core/log.h"
#include "engine/prefs/fresh_store.h"
#include "engine/prefs/pending_file.h"

namespace tf {

namespace {

namespace fs = std::filesystem;

constexpr const char* kNotPlainFile = "not a plain file";
// The store's one table, made in a new file.
constexpr const char* kCreateTable = "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID;";
constexpr const char* kNotKept = "; running on an in-memory store, progress will not be kept";

// Extended result codes keep the primary code in their low byte: SQLITE_CORRUPT_INDEX is 779, or
// 0x30B, and masks to 11, which is SQLITE_CORRUPT.
bool is_corruption(int rc) {
  int primary = rc & 0xff;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_FORMAT;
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
  for (int attempt = 1; result == OpenResult::Failed && store->db_ &&
                        (sqlite3_extended_errcode(store->db_) & 0xff) == SQLITE_BUSY &&
                        std::chrono::steady_clock::now() < deadline;
       ++attempt) {
    store = std::unique_ptr<PrefStore>(new PrefStore);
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
    store->finalize();
    std::string aside, why;
    if (!move_aside(file, aside, why)) {
      log_error("preference store: ", file, " is damaged or unreadable (", reason, ") and cannot be moved aside (", why, ")",
                kNotKept);
      return open_fallback(file, file + " is damaged and cannot be moved aside");
    }
    log_warning("preference store: ", file, " is damaged or unreadable (", reason, "); moved it to ", aside,
                " and started a fresh store");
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
  store->adopt_pending();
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

PrefStore::OpenResult PrefStore::open_db(const std::string& file, const PrefStoreOptions& options,
                                         std::string& reason) {
  const bool in_memory = file.empty();
  std::error_code ec;
  if (!in_memory && !fs::exists(fs::symlink_status(file, ec))) {
    // A new store is made whole, in two syncs; should that fail, the usual way below makes it.
    std::string why;
    const std::string schema = std::string(kCreateTable) + "PRAGMA user_version=" + std::to_string(kSchemaVersion) + ";";
    if (!make_fresh_store_file(file, schema, why)) log_warning("preference store: a new file the quick way: ", why);
  }
  int rc = sqlite3_open_v2(in_memory ? ":memory:" : file.c_str(), &db_,
                           SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc != SQLITE_OK) return failure(rc, reason);
  sqlite3_extended_result_codes(db_, 1);
  sqlite3_busy_timeout(db_, options.busy_timeout_ms);
  std::string answer;
  if (!in_memory) {
    if ((rc = query_text("PRAGMA journal_mode=WAL", answer)) != SQLITE_OK) return failure(rc, reason);
    if (answer != "wal") {
      reason = "the WAL journal is not available (journal mode " + answer + ")";
      return OpenResult::Failed;
    }
    if (!exec("PRAGMA synchronous=FULL", reason)) return OpenResult::Failed;
  }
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
  options_ = options;
  return OpenResult::Ok;
}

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
  const std::string create = std::string("BEGIN IMMEDIATE;") + kCreateTable + "PRAGMA user_version=" +
                             std::to_string(kSchemaVersion) + ";COMMIT;";
  if (!exec(create.c_str(), reason)) {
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

bool PrefStore::load_cache(std::string& reason) {
  Cache fresh;
  sqlite3_stmt* st = nullptr;
  int rc = sqlite3_prepare_v2(db_, "SELECT key, value FROM prefs", -1, &st, nullptr);
  while (rc == SQLITE_OK && (rc = sqlite3_step(st)) == SQLITE_ROW) {
    const char* k = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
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
    rc = SQLITE_OK;
  }
  sqlite3_finalize(st);
  if (rc == SQLITE_DONE) {
    // A value another process changed is judged afresh (one warning again if it is still bad).
    for (auto it = warned_.begin(); it != warned_.end();) {
      auto old_value = cache_.find(*it), new_value = fresh.find(*it);
      bool same = old_value != cache_.end() && new_value != fresh.end() && old_value->second.kind == new_value->second.kind &&
                  old_value->second.number == new_value->second.number && old_value->second.text == new_value->second.text;
      it = same ? std::next(it) : warned_.erase(it);
    }
    cache_.swap(fresh);
    ++revision_;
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

void PrefStore::close() {
  if (!db_) return;
  if (!pending_.empty()) report_pending_at_close();
  const bool was_file = !path_.empty();
  finalize();
  if (was_file) log_info("preference store: closed ", path_);
}

void PrefStore::report_pending_at_close() {
  PendingFile side(side_dir());
  std::string reason;
  auto unsaved = [this] { return std::count_if(pending_.begin(), pending_.end(), [](const PendingEntry& e) { return !e.saved; }); };
  if (unsaved() > 0 && side.lock(options_.retry_timeout_ms, reason)) save_pending(side, reason);
  if (const auto lost = unsaved(); lost > 0)
    log_error("preference store: ", lost, lost == 1 ? " change" : " changes",
              " could not be stored nor written down beside the store (", reason, "); lost");
  else
    log_info("preference store: ", pending_.size(), pending_.size() == 1 ? " change is" : " changes are",
             " still pending in ", side.path(), "; stored at the next start");
}

// A key is reported once, until a write, a delete or a changed value found by load_cache takes it
// out of warned_.
void PrefStore::warn_once(std::string_view key, const std::string& message) const {
  if (warned_.insert(std::string(key)).second) log_warning("preference store: ", message);
}

int32_t PrefStore::get_int(std::string_view key, int32_t fallback) const {
  auto it = view().find(key);
  if (it == view().end()) return fallback;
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
  auto it = view().find(key);
  if (it == view().end()) return std::string(fallback);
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

bool PrefStore::has_key(std::string_view key) const { return view().find(key) != view().end(); }

PrefStore::Kind PrefStore::kind(std::string_view key) const {
  auto it = view().find(key);
  return it == view().end() ? Kind::Missing : it->second.kind;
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

// What one commit writes, and what came of it.
struct PrefStore::Commit {
  // The caller's part: plain writes and a removal, an update's code, or a change's steps.
  std::span<const PrefWrite> writes;
  const std::string* erase_key = nullptr;
  const Change* change = nullptr;
  const PrefChange* steps = nullptr;
  // The pending changes, made first, in order.
  std::vector<PendingEntry> replay;
  // Every key written, each once, in the order first written.
  std::vector<PrefWrite> written;
  // Warnings for the log once the commit is made (a dropped change, a credit held at its bound).
  std::vector<std::string> notes;
  size_t replayed = 0;
  // The caller's change failed a check: nothing of it is written.
  bool refused = false;
  std::string refusal;
  // A failure's SQLite code and message.
  int code = SQLITE_OK;
  std::string error;
};

namespace {

int step(sqlite3_stmt* st) {
  int rc = sqlite3_step(st);
  sqlite3_reset(st);
  return rc;
}

// The write, replacing an earlier write of the same key.
void put(std::vector<PrefWrite>& writes, const PrefWrite& w) {
  for (auto& old : writes)
    if (old.key == w.key) {
      old.value = w.value;
      return;
    }
  writes.push_back(w);
}

// Failures that may pass: another process's lock, a full disk, an I/O error.
bool transient(int code) {
  switch (code & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_FULL:
    case SQLITE_IOERR:
    case SQLITE_CANTOPEN:
    case SQLITE_READONLY:
    case SQLITE_NOMEM:
    case SQLITE_PROTOCOL: return true;
    default: return false;
  }
}

int64_t now_ms() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// This process's part of the pending changes' ids: random, so two processes (or two runs with
// the same process id) never share one.
std::string id_prefix() {
  std::random_device random;
  const uint64_t n = (uint64_t{random()} << 32) ^ random();
  char buf[24];
  std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(n));
  return buf;
}

bool contains(const std::vector<std::string>& ids, const std::string& id) {
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

}  // namespace

void PrefStore::store_value(Cache& cache, const PrefWrite& w) {
  Value& v = cache[w.key];
  if (const int32_t* n = std::get_if<int32_t>(&w.value)) {
    v.kind = Kind::Int;
    v.number = *n;
    v.text.clear();
  } else {
    v.kind = Kind::Text;
    v.number = 0;
    v.text = std::get<std::string>(w.value);
  }
}

PrefStore::Done PrefStore::commit(Commit& c) {
  int rc = step(begin_);
  if (rc == SQLITE_DONE) rc = read_in_lock(c);
  if (rc == SQLITE_DONE) rc = write_rows(c);
  if (rc == SQLITE_DONE) rc = step(commit_);
  if (rc != SQLITE_DONE) {
    c.code = rc == SQLITE_OK || rc == SQLITE_ROW ? SQLITE_ERROR : rc;
    c.error = sqlite3_errmsg(db_);
    if (!sqlite3_get_autocommit(db_)) step(rollback_);
    view_on_ = false;  // the replay's values were never stored
    return Done::Failed;
  }
  for (const auto& w : c.written) {
    store_value(cache_, w);
    warned_.erase(w.key);
  }
  if (c.erase_key) {
    cache_.erase(*c.erase_key);
    warned_.erase(*c.erase_key);
  }
  view_on_ = false;
  ++revision_;
  for (const auto& note : c.notes) log_warning("preference store: ", note);
  return Done::Committed;
}

int PrefStore::read_in_lock(Commit& c) {
  if (c.change || c.steps || !c.replay.empty()) {
    // The write lock is held: nobody else can commit until we do, so what we read now is what
    // the new values are computed from.
    std::string why;
    if (!load_cache(why)) {
      int rc = sqlite3_extended_errcode(db_);
      return rc == SQLITE_DONE || rc == SQLITE_OK ? SQLITE_ERROR : rc;
    }
  }
  if (!c.replay.empty()) {
    int rc = replay_in_lock(c);
    if (rc != SQLITE_DONE) return rc;
  }
  run_body(c);
  return SQLITE_DONE;
}

int PrefStore::replay_in_lock(Commit& c) {
  std::string why;
  if (!exec("CREATE TABLE IF NOT EXISTS replayed(id TEXT PRIMARY KEY NOT NULL) WITHOUT ROWID", why))
    return sqlite3_extended_errcode(db_);
  const std::vector<std::string> done = replayed_ids();
  // Reads during the replay (and the caller's part after it) answer the values made so far.
  view_ = cache_;
  view_on_ = true;
  for (const PendingEntry& e : c.replay) {
    if (contains(done, e.id)) continue;  // made by a commit whose side file was not removed yet
    PrefPlan plan = e.change.plan(*this);
    if (!plan.passed) {
      c.notes.push_back(cat("dropped ", e.change.what(), " kept from earlier: ", plan.refusal));
      continue;
    }
    c.notes.insert(c.notes.end(), plan.held.begin(), plan.held.end());
    for (const auto& w : plan.writes) {
      store_value(view_, w);
      put(c.written, w);
    }
    ++c.replayed;
  }
  return SQLITE_DONE;
}

void PrefStore::run_body(Commit& c) {
  if (c.change) {
    std::vector<PrefWrite> changed;
    (*c.change)(*this, changed);
    for (const auto& w : changed) put(c.written, w);
  } else if (c.steps) {
    PrefPlan plan = c.steps->plan(*this);
    c.refused = !plan.passed;
    c.refusal = plan.refusal;
    c.notes.insert(c.notes.end(), plan.held.begin(), plan.held.end());
    for (const auto& w : plan.writes) put(c.written, w);
  } else {
    for (const auto& w : c.writes) put(c.written, w);
  }
}

int PrefStore::write_rows(Commit& c) {
  int rc = SQLITE_DONE;
  for (size_t i = 0; rc == SQLITE_DONE && i < c.written.size(); ++i) {
    const PrefWrite& w = c.written[i];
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
  if (rc == SQLITE_DONE && c.erase_key) {
    sqlite3_bind_text(erase_, 1, c.erase_key->data(), static_cast<int>(c.erase_key->size()), SQLITE_STATIC);
    rc = step(erase_);
    sqlite3_clear_bindings(erase_);
  }
  if (rc != SQLITE_DONE || c.replay.empty()) return rc;
  // The replayed changes are recorded in the same commit that makes them: a side file left
  // behind by a kill before its removal replays none of them again. The ids of older files are
  // no longer needed: every change still pending is in this list.
  std::string why;
  if (!exec("DELETE FROM replayed", why)) return sqlite3_extended_errcode(db_);
  sqlite3_stmt* st = nullptr;
  rc = sqlite3_prepare_v2(db_, "INSERT OR IGNORE INTO replayed(id) VALUES(?1)", -1, &st, nullptr);
  if (rc != SQLITE_OK) return rc;
  rc = SQLITE_DONE;
  for (size_t i = 0; rc == SQLITE_DONE && i < c.replay.size(); ++i) {
    const std::string& id = c.replay[i].id;
    sqlite3_bind_text(st, 1, id.data(), static_cast<int>(id.size()), SQLITE_STATIC);
    rc = step(st);
  }
  sqlite3_finalize(st);
  return rc;
}

std::vector<std::string> PrefStore::replayed_ids() {
  std::vector<std::string> out;
  sqlite3_stmt* st = nullptr;
  // No table yet: nothing was ever replayed.
  if (sqlite3_prepare_v2(db_, "SELECT id FROM replayed", -1, &st, nullptr) != SQLITE_OK) return out;
  while (sqlite3_step(st) == SQLITE_ROW) {
    const unsigned char* t = sqlite3_column_text(st, 0);
    out.emplace_back(t ? reinterpret_cast<const char*>(t) : "");
  }
  sqlite3_finalize(st);
  return out;
}

std::string PrefStore::body_keys(const Commit& c) {
  if (c.steps) return c.steps->key_list();
  std::vector<PrefWrite> changed;
  // An update that never ran (the lock was not had): its keys as it would write them now.
  if (c.change) (*c.change)(*this, changed);
  return key_list(c.change ? std::span<const PrefWrite>(changed) : c.writes, c.erase_key);
}

bool PrefStore::run_write(std::span<const PrefWrite> writes, const std::string* erase_key, const Change* change) {
  Commit c;
  c.writes = writes;
  c.erase_key = erase_key;
  c.change = change;
  if (!db_) {
    log_error("preference store: closed; not stored: ", body_keys(c));
    return false;
  }
  // A pending change comes first: it was made before this write.
  if (pending_.empty() ? commit(c) == Done::Committed : flush_pending(c)) return true;
  log_error("preference store: could not store ", body_keys(c), " (", c.error, "); the stored values are unchanged");
  return false;
}

PrefStore::Saved PrefStore::apply(const PrefChange& change) {
  Commit c;
  c.steps = &change;
  if (!db_) {
    log_error("preference store: closed; not stored: ", change.key_list());
    return Saved::Failed;
  }
  if (pending_.empty() ? commit(c) == Done::Committed : flush_pending(c)) {
    if (!c.refused) return Saved::Stored;
    log_warning("preference store: ", change.what(), " was not made: ", c.refusal);
    return Saved::Refused;
  }
  if (!persistent() || !transient(c.code)) {
    log_error("preference store: could not store ", change.key_list(), " (", c.error, "); the stored values are unchanged");
    return Saved::Failed;
  }
  keep_pending(change, c.error);
  return Saved::Pending;
}

std::string PrefStore::side_dir() const { return fs::path(path_).parent_path().string(); }

std::vector<PendingEntry> PrefStore::gather_pending(PendingFile& side) {
  // The file is what every copy of the game has written down; a saved change of ours that is no
  // longer in it was stored by whoever removed it.
  std::vector<PendingEntry> all = side.read();
  for (const PendingEntry& e : pending_)
    if (!e.saved && std::none_of(all.begin(), all.end(), [&](const PendingEntry& f) { return f.id == e.id; }))
      all.push_back(e);
  return all;
}

bool PrefStore::flush_pending(Commit& c) {
  PendingFile side(side_dir());
  if (!side.lock(options_.retry_timeout_ms, c.error)) {
    c.code = SQLITE_BUSY;
    return false;
  }
  c.replay = gather_pending(side);
  const bool has_body = c.change || c.steps || !c.writes.empty() || c.erase_key;
  if (c.replay.empty() && !has_body) {
    std::string why;
    load_cache(why);  // every change was stored by another copy: read what it stored
    pending_.clear();
    rebuild_view();
    return true;
  }
  // The file was busy a moment ago: a frame waits only briefly for it.
  if (!c.replay.empty()) sqlite3_busy_timeout(db_, options_.retry_timeout_ms);
  const bool committed = commit(c) == Done::Committed;
  sqlite3_busy_timeout(db_, options_.busy_timeout_ms);
  std::string reason;
  if (committed) {
    pending_.clear();
    rebuild_view();
    if (!c.replay.empty() && !side.write({}, reason))
      log_warning("preference store: ", reason, "; the changes it holds are stored and are not made again");
    return true;
  }
  pending_ = std::move(c.replay);
  if (std::any_of(pending_.begin(), pending_.end(), [](const PendingEntry& e) { return !e.saved; }))
    save_pending(side, reason);
  rebuild_view();
  return false;
}

bool PrefStore::save_pending(PendingFile& side, std::string& reason) {
  std::vector<PendingEntry> all = gather_pending(side);
  const bool saved = side.write(all, reason);
  if (saved)
    for (auto& e : all) e.saved = true;
  pending_ = std::move(all);
  return saved;
}

void PrefStore::keep_pending(const PrefChange& change, const std::string& why) {
  if (id_prefix_.empty()) id_prefix_ = id_prefix();
  pending_.push_back({id_prefix_ + "-" + std::to_string(next_id_++), change, false});
  PendingFile side(side_dir());
  std::string reason;
  const bool saved = side.lock(options_.busy_timeout_ms, reason) && save_pending(side, reason);
  rebuild_view();
  next_retry_ms_ = now_ms() + options_.retry_every_ms;
  if (saved)
    log_error("preference store: could not store ", change.key_list(), " now (", why, "); kept as pending in ",
              side.path(), ", to be stored as soon as the file takes it");
  else
    log_error("preference store: could not store ", change.key_list(), " now (", why,
              "); kept as pending, but it cannot be written down beside the store either (", reason,
              "): it is lost if the game ends before the file takes it");
}

bool PrefStore::retry_pending() {
  if (pending_.empty()) return true;
  if (!db_) return false;
  next_retry_ms_ = now_ms() + options_.retry_every_ms;
  Commit c;
  if (!flush_pending(c)) return false;
  if (c.replayed > 0) log_info("preference store: stored ", c.replayed, c.replayed == 1 ? " pending change" : " pending changes");
  return true;
}

void PrefStore::retry_when_due() {
  if (!pending_.empty() && now_ms() >= next_retry_ms_) retry_pending();
}

bool PrefStore::pending(std::string_view key) const {
  return std::any_of(pending_.begin(), pending_.end(), [&](const PendingEntry& e) { return e.change.writes(key); });
}

void PrefStore::rebuild_view() {
  ++revision_;
  view_on_ = false;
  view_.clear();
  if (pending_.empty()) return;
  const std::vector<std::string> done = replayed_ids();
  view_ = cache_;
  view_on_ = true;
  for (const PendingEntry& e : pending_) {
    if (contains(done, e.id)) continue;
    PrefPlan plan = e.change.plan(*this);
    if (plan.passed)
      for (const auto& w : plan.writes) store_value(view_, w);
  }
}

void PrefStore::adopt_pending() {
  PendingFile side(side_dir());
  if (!side.exists()) return;
  std::string reason;
  if (!side.lock(options_.busy_timeout_ms, reason)) {
    log_warning("preference store: cannot read ", side.path(), " now (", reason, "); the changes it holds wait for the next start");
    return;
  }
  pending_ = side.read();
  std::error_code ec;
  fs::remove(side.path() + ".tmp", ec);  // a write cut short by a kill: the old file stands
  if (pending_.empty()) {
    side.write({}, reason);
    return;
  }
  side.unlock();
  log_info("preference store: ", pending_.size(), pending_.size() == 1 ? " change" : " changes",
           " kept from an earlier run in ", side.path(), "; storing now");
  if (!retry_pending()) log_info("preference store: the file is busy; the kept changes stay pending");
}

std::vector<std::string> PrefStore::keys() const {
  std::vector<std::string> out;
  out.reserve(view().size());
  for (const auto& [k, v] : view()) out.push_back(k);
  std::sort(out.begin(), out.end());
  return out;
}

std::string PrefStore::describe(std::string_view key) const {
  auto it = view().find(key);
  std::string name(key);
  if (it == view().end()) return name + " is not set";
  switch (it->second.kind) {
    case Kind::Int: return name + " = " + std::to_string(it->second.number);
    case Kind::Text: return name + " = " + quote_text(it->second.text);
    default: return name + " holds a value that is neither an integer nor a string";
  }
}

}  // namespace tf
