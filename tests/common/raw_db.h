#pragma once
// The store's file opened straight through SQLite, as a hand edit or another process would.
// Only test programs that link SQLite include this.
#include <sqlite3.h>

#include <string>

namespace tf::testing {

class RawDb {
 public:
  // Opens (or makes) the database file at `path`.
  explicit RawDb(const std::string& path) { sqlite3_open(path.c_str(), &db_); }
  ~RawDb() { sqlite3_close_v2(db_); }
  RawDb(const RawDb&) = delete;
  RawDb& operator=(const RawDb&) = delete;

  // Runs SQL; the error message, or "" on success.
  std::string exec(const std::string& sql) {
    char* message = nullptr;
    int rc = sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &message);
    std::string out = rc == SQLITE_OK ? "" : (message ? message : sqlite3_errstr(rc));
    sqlite3_free(message);
    return out;
  }
  // The first column of the first row as text ("" when none, "error: ..." on failure).
  std::string text(const std::string& sql) {
    sqlite3_stmt* st = nullptr;
    std::string out;
    if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) return std::string("error: ") + sqlite3_errmsg(db_);
    int rc = sqlite3_step(st);
    if (rc == SQLITE_ROW) {
      const unsigned char* t = sqlite3_column_text(st, 0);
      out = t ? reinterpret_cast<const char*>(t) : "";
    } else if (rc != SQLITE_DONE) {
      out = std::string("error: ") + sqlite3_errmsg(db_);
    }
    sqlite3_finalize(st);
    return out;
  }
  // The stored value of one preference key as text, as text() reads it.
  std::string value(const std::string& key) {
    std::string quoted;
    for (char c : key) quoted += c == '\'' ? std::string("''") : std::string(1, c);
    return text("SELECT value FROM prefs WHERE key = '" + quoted + "'");
  }

 private:
  sqlite3* db_ = nullptr;
};

}  // namespace tf::testing
