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

struct sqlite3;
struct sqlite3_stmt;

namespace tf {

// One key of a write_all call: an integer or a string.
struct PrefWrite {
  PrefWrite(std::string_view k, int32_t v) : key(k), value(v) {}
  PrefWrite(std::string_view k, std::string_view v) : key(k), value(std::string(v)) {}
  PrefWrite(std::string_view k, const char* v) : key(k), value(std::string(v ? v : "")) {}
  PrefWrite(std::string_view k, const std::string& v) : key(k), value(v) {}
  std::string key;
  std::variant<int32_t, std::string> value;
};

// Settings of PrefStore::open.
struct PrefStoreOptions {
  // How long a write waits for another process's lock before it fails (a commit holds it for a
  // few milliseconds; many processes at once queue up).
  int busy_timeout_ms = 5000;
  // Caps the file at this many pages (0: no cap). Tests use it to make a commit fail.
  int max_pages = 0;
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
  bool run_write(std::span<const PrefWrite> writes, const std::string* erase_key, const Change* change = nullptr);
  // Falls back to memory with the values of `file` read read-only (when it can be read at all).
  static std::unique_ptr<PrefStore> open_fallback(const std::string& file, const std::string& why);
  void import_read_only(const std::string& file);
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
};

}  // namespace tf
