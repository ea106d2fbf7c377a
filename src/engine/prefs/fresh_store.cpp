#include "engine/prefs/fresh_store.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "engine/core/durable_file.h"

namespace tf {

namespace {

// Builds the file at `path` without a journal or a sync; exclusive locking keeps the WAL's index
// in memory, so the switch to WAL leaves no side file.
bool build_unsynced(const std::string& path, const std::string& schema, std::string& reason) {
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  char* message = nullptr;
  if (rc == SQLITE_OK) {
    const std::string sql = "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF; PRAGMA locking_mode=EXCLUSIVE;" + schema +
                            "PRAGMA journal_mode=WAL;";
    rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message);
  }
  if (rc != SQLITE_OK) reason = message ? message : sqlite3_errstr(rc);
  sqlite3_free(message);
  if (sqlite3_close(db) != SQLITE_OK && rc == SQLITE_OK) {
    reason = "cannot close the new store";
    return false;
  }
  return rc == SQLITE_OK;
}

}  // namespace

bool make_fresh_store_file(const std::string& file, const std::string& schema, std::string& reason) {
  namespace fs = std::filesystem;
  const std::string temp = file + ".new-" + std::to_string(::getpid());
  ::unlink(temp.c_str());  // left by a copy of the game killed while making it
  if (!build_unsynced(temp, schema, reason) || !sync_file(temp, reason)) {
    ::unlink(temp.c_str());
    return false;
  }
  // Never over a file another process made in the meantime: theirs may already hold a key.
  if (::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, file.c_str(), RENAME_NOREPLACE) != 0) {
    int e = errno;
    ::unlink(temp.c_str());
    if (e == EEXIST) return true;
    reason = "cannot move the new store into place: " + std::string(std::strerror(e));
    return false;
  }
  std::string dir = fs::path(file).parent_path().string();
  return sync_folder(dir.empty() ? "." : dir, reason);
}

}  // namespace tf
