#pragma once
// PrefStore: the game's persistent integer and string values by key, kept in one SQLite file.
// Every write is committed (WAL journal, synchronous=FULL) before the call returns; reads come
// from an in-memory copy loaded at open, so readers may read every frame at no I/O cost.
// Game-thread only: the store is not shared between threads.
//
// Several processes may use one folder at once (two copies of the game, a test run beside a
// player's game). Each keeps its own in-memory copy, so a value computed from what this process
// read earlier may be stale: every read-modify-write (cash, unlocks, purchases) goes through
// update(), which takes the file's write lock (an immediate transaction), re-reads the file,
// computes the new values from what it holds now and commits them before letting go. Plain
// writes of a value that does not depend on the old one (a chosen level, a switch) need not.
//
// When the file cannot be written (a read-only folder, a "-wal" that is not a file, a layout of a
// newer version) the store reads what it can from the file (read-only), plays on in memory from
// those values and says so in notice(), which the preferences module shows on screen.
//
// A progress change (a credit, a purchase, an unlock, a setting) goes through apply() as a
// PrefChange, data rather than code. When the file cannot take it now (another process holds its
// write lock past the busy timeout, the disk is full) it is kept as pending: written at once to a
// side file beside the store (see PendingFile), shown by every read as if stored, tried again
// every second while the game runs (waiting only briefly for the lock) and at the next start.
// Pending changes are made in order, each before any later write of this process; one whose
// checks no longer pass (a purchase the cash no longer covers) is dropped with a warning. Each
// replayed change is recorded in the file in the commit that makes it, so a kill -9 at any
// moment leaves it made once or still pending, never lost or made twice.
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <variant>
#include <vector>

#include "engine/prefs/pref_change.h"
#include "engine/prefs/pref_write.h"

struct sqlite3;
struct sqlite3_stmt;

namespace tf {

class PendingFile;

// Settings of PrefStore::open.
struct PrefStoreOptions {
  // How long a write waits for another process's lock before it fails (a commit holds it for a
  // few milliseconds; many processes at once queue up).
  int busy_timeout_ms = 5000;
  // Caps the file at this many pages (0: no cap). Tests use it to make a commit fail.
  int max_pages = 0;
  // How long a retry of the pending changes waits for the lock: a frame must not wait for the
  // whole busy timeout.
  int retry_timeout_ms = 50;
  // How often the pending changes are tried again while the game runs.
  int retry_every_ms = 1000;
};

class PrefStore {
 public:
  static constexpr const char* kFileName = "prefs.sqlite3";
  // Version of the table layout, kept in the file's user_version.
  static constexpr int kSchemaVersion = 1;

  // A store that lives only in memory (tests, and the fallback when nothing can be written).
  static std::unique_ptr<PrefStore> open_memory();
  // Opens (or creates, with its folders) `dir`/prefs.sqlite3. A corrupt file is moved aside
  // with one warning and the store starts fresh; a file or folder that cannot be written gives
  // one error line and an in-memory store holding what could be read from the file (see
  // notice()). Never fails.
  static std::unique_ptr<PrefStore> open(const std::string& dir, const PrefStoreOptions& options = {});
  ~PrefStore();
  PrefStore(const PrefStore&) = delete;
  PrefStore& operator=(const PrefStore&) = delete;

  // The stored integer, or `fallback` when the key is missing or holds something else
  // (a string, or a number outside 32 bits: one warning per key until it is written again).
  int32_t get_int(std::string_view key, int32_t fallback = 0) const;
  // The stored string, or `fallback` when the key is missing or holds something else.
  std::string get_string(std::string_view key, std::string_view fallback = "") const;
  // True when the key holds a value of any kind.
  bool has_key(std::string_view key) const;
  // Each write is committed before it returns; false (and one error line) when it was not,
  // in which case the in-memory copy still holds what is on disk.
  bool set_int(std::string_view key, int32_t value);
  bool set_string(std::string_view key, std::string_view value);
  // Removes the key, committed like a write.
  bool delete_key(std::string_view key);
  // Writes every key in one commit: all of them or none.
  bool write_all(std::span<const PrefWrite> writes);
  bool write_all(std::initializer_list<PrefWrite> writes) {
    return write_all(std::span<const PrefWrite>(writes.begin(), writes.size()));
  }
  // A read-modify-write safe against other processes: holding the file's write lock, re-reads
  // every value, calls `change` with the store (its getters now answer what the file holds) and
  // commits the writes it appends, all or none. False (one error line) when nothing was stored.
  using Change = std::function<void(const PrefStore& now, std::vector<PrefWrite>& writes)>;
  bool update(const Change& change);

  // What became of a change given to apply().
  enum class Saved : uint8_t {
    Stored,   // committed to the file
    Pending,  // kept as pending (see above); reads already answer its values
    Refused,  // a check failed: nothing changed (one warning)
    Failed,   // not stored and not kept (a closed store, a store in memory, a refused write)
  };
  // Makes `change` as one commit of the file, after the pending changes, from what the file
  // holds now; a write the file cannot take now is kept as pending.
  Saved apply(const PrefChange& change);
  // True when a pending change writes `key` (what reads answer for it is not on disk yet).
  bool pending(std::string_view key) const;
  size_t pending_count() const { return pending_.size(); }
  // One attempt to store the pending changes, waiting at most retry_timeout_ms for the lock.
  // True when none is left.
  bool retry_pending();
  // retry_pending() at most once every retry_every_ms while something is pending (the frame loop
  // calls it each frame).
  void retry_when_due();
  // Counts the changes of what reads answer (commits, pending changes, re-reads of the file).
  uint64_t revision() const { return revision_; }

  // Integers of `key` below `floor` read as `floor`, with one warning until the key is written
  // again (the game's cash is never negative, whatever a hand edit left).
  void set_floor(std::string_view key, int32_t floor);

  // What a key holds (the console's pref expect).
  enum class Kind : uint8_t { Missing, Int, Text, Other };
  Kind kind(std::string_view key) const;
  // Every key, sorted (the console's listing).
  std::vector<std::string> keys() const;
  // "KEY = 5", "KEY = \"text\"" or "KEY is not set" (the console's pref get).
  std::string describe(std::string_view key) const;
  // True when the values outlive the process (a file store that is open).
  bool persistent() const { return db_ && !path_.empty(); }
  bool is_open() const { return db_ != nullptr; }
  // The file, or "" for an in-memory store.
  const std::string& path() const { return path_; }
  // Why progress is not being saved, for the player ("" when it is, and for a store made in
  // memory on purpose).
  const std::string& notice() const { return notice_; }
  // Commits nothing more: closes the file. Reads keep answering from memory; writes fail.
  void close();

 private:
  struct Value {
    Kind kind = Kind::Other;
    int64_t number = 0;
    std::string text;
  };
  struct KeyHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  using Cache = std::unordered_map<std::string, Value, KeyHash, std::equal_to<>>;

  PrefStore() = default;
  enum class OpenResult { Ok, Corrupt, Newer, Failed };
  OpenResult open_db(const std::string& file, const PrefStoreOptions& options, std::string& reason);
  // The layout version: a new file gets the table; someone else's database is refused.
  OpenResult check_layout(std::string& reason);
  // The connection's last error as a reason, classified.
  OpenResult failure(int code, std::string& reason) const;
  // The first column of the first row of a one-row statement (a pragma); an SQLite code.
  int query_text(const char* sql, std::string& out);
  bool prepare_statements(std::string& reason);
  bool load_cache(std::string& reason);
  bool exec(const char* sql, std::string& reason);
  // One commit of the file (see pref_store.cpp): under the write lock, the pending changes in
  // order, then the caller's writes; all or none.
  struct Commit;
  enum class Done : uint8_t { Committed, Failed };
  Done commit(Commit& c);
  int read_in_lock(Commit& c);
  int replay_in_lock(Commit& c);
  void run_body(Commit& c);
  int write_rows(Commit& c);
  // The keys the caller's part of `c` writes, for messages.
  std::string body_keys(const Commit& c);
  static void store_value(Cache& cache, const PrefWrite& w);
  bool run_write(std::span<const PrefWrite> writes, const std::string* erase_key, const Change* change = nullptr);
  // The pending changes read from the side file, with this process's unsaved ones after them.
  std::vector<PendingEntry> gather_pending(PendingFile& side);
  // Stores the pending changes and then the caller's part of `c` in one commit; false when the
  // file cannot take them now (they stay pending; `c` says why).
  bool flush_pending(Commit& c);
  void keep_pending(const PrefChange& change, const std::string& why);
  // Writes the pending changes to the side file, whose lock is held.
  bool save_pending(PendingFile& side, std::string& reason);
  // The changes of an earlier run found in the side file at open, stored if the file lets us.
  void adopt_pending();
  // Rebuilds what reads answer: the file's values with the pending changes on top.
  void rebuild_view();
  // The ids of the pending changes the file has made.
  std::vector<std::string> replayed_ids();
  const Cache& view() const { return view_on_ ? view_ : cache_; }
  std::string side_dir() const;
  // Falls back to memory with the values of `file` read read-only (when it can be read at all).
  static std::unique_ptr<PrefStore> open_fallback(const std::string& file, const std::string& why);
  void import_read_only(const std::string& file);
  // At close: the pending changes are in the side file for the next start (or said lost).
  void report_pending_at_close();
  void warn_once(std::string_view key, const std::string& message) const;
  void finalize();

  sqlite3* db_ = nullptr;
  sqlite3_stmt* begin_ = nullptr;
  sqlite3_stmt* commit_ = nullptr;
  sqlite3_stmt* rollback_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  sqlite3_stmt* erase_ = nullptr;
  std::string path_;
  Cache cache_;
  std::unordered_map<std::string, int32_t, KeyHash, std::equal_to<>> floors_;
  std::string notice_;
  mutable std::unordered_set<std::string> warned_;
  PrefStoreOptions options_;
  // The pending changes, oldest first, and the values reads answer while there are any.
  std::vector<PendingEntry> pending_;
  Cache view_;
  bool view_on_ = false;
  // This process's part of the pending changes' ids, and the next number after it.
  std::string id_prefix_;
  uint64_t next_id_ = 1;
  int64_t next_retry_ms_ = 0;
  uint64_t revision_ = 0;
};

}  // namespace tf
