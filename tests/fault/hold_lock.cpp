// Holds a store file's write lock (an immediate transaction) for a while, as another copy of the
// game or a backup tool would, then lets go without a change. Prints "holding" once it has the
// lock. Usage: hold_lock FILE SECONDS
#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: hold_lock FILE SECONDS\n");
    return 2;
  }
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(argv[1], &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
    std::fprintf(stderr, "hold_lock: cannot open %s: %s\n", argv[1], sqlite3_errmsg(db));
    return 1;
  }
  sqlite3_busy_timeout(db, 5000);
  if (sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) {
    std::fprintf(stderr, "hold_lock: cannot take the lock: %s\n", sqlite3_errmsg(db));
    return 1;
  }
  std::printf("holding\n");
  std::fflush(stdout);
  sleep(static_cast<unsigned>(std::atoi(argv[2])));
  sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(db);
  return 0;
}
