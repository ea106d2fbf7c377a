#pragma once
// The store's file opened straight through SQLite, as a hand edit or another process would.
// Only test programs that link SQLite include this.
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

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

// Another process holding the file's write lock (an immediate transaction) until release(), as
// a second copy of the game or a backup tool would. `at_release` runs inside the transaction just
// before it ends and is committed with it ("" ends it without a change).
class LockHolder {
 public:
  LockHolder(const std::string& path, std::string at_release = "") {
    int ready[2], go[2];
    if (pipe(ready) != 0 || pipe(go) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      close(ready[0]);
      close(go[1]);
      RawDb db(path);
      char ok = db.exec("BEGIN IMMEDIATE").empty() ? 1 : 0;
      if (write(ready[1], &ok, 1) != 1) _exit(2);
      char c;
      while (read(go[0], &c, 1) > 0) {
      }
      bool done = at_release.empty() ? db.exec("ROLLBACK").empty() : db.exec(at_release + "; COMMIT").empty();
      _exit(ok && done ? 0 : 1);
    }
    close(ready[1]);
    close(go[0]);
    to_child_ = go[1];
    char ok = 0;
    holding_ = pid_ > 0 && read(ready[0], &ok, 1) == 1 && ok == 1;
    close(ready[0]);
  }
  ~LockHolder() { release(); }
  LockHolder(const LockHolder&) = delete;
  LockHolder& operator=(const LockHolder&) = delete;

  // True once the child holds the lock.
  bool holding() const { return holding_; }
  // Ends the transaction (committing `at_release`) and waits for the child; true when it went well.
  bool release() {
    if (pid_ <= 0) return false;
    close(to_child_);
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    holding_ = false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }

 private:
  pid_t pid_ = -1;
  int to_child_ = -1;
  bool holding_ = false;
};

}  // namespace tf::testing
