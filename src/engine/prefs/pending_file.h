#pragma once
// PendingFile: the side file beside the preference store that holds the changes the store could
// not take yet (prefs.pending, JSON), so that they are stored at the next start when the game
// ends first. It is replaced whole: a temporary file is written and flushed to disk, renamed over
// the old one and the folder flushed, so a kill -9 at any moment leaves the old file or the new,
// never half of one. Every copy of the game on the folder writes it only while holding an
// advisory lock on prefs.pending.lock. A damaged file (a hand edit, a disk error) is moved aside
// with one warning and reads as empty; it never stops the game.
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/prefs/pref_change.h"

namespace tf {

class PendingFile {
 public:
  static constexpr const char* kFileName = "prefs.pending";
  // Larger files are damaged: a few changes take a few hundred bytes.
  static constexpr size_t kMaxBytes = 1 << 20;

  // The side file of the store in `dir`.
  explicit PendingFile(std::string dir);
  ~PendingFile() { unlock(); }
  PendingFile(const PendingFile&) = delete;
  PendingFile& operator=(const PendingFile&) = delete;

  // Takes the lock, waiting at most `wait_ms`; false (and why) when another copy keeps it.
  bool lock(int wait_ms, std::string& reason);
  void unlock();
  bool exists() const;
  // The changes in the file, oldest first (none when there is no file, or a damaged one).
  std::vector<PendingEntry> read();
  // Replaces the file with `entries` (removes it when there are none), durably; false and why
  // when it could not be done, the old file then still in place.
  bool write(std::span<const PendingEntry> entries, std::string& reason);
  const std::string& path() const { return path_; }

 private:
  std::string dir_, path_;
  int lock_fd_ = -1;
};

// The file's text for `entries`; false when a value cannot be written as JSON text (a string
// that is not UTF-8).
bool pending_to_json(std::span<const PendingEntry> entries, std::string& out);
// Reads the file's text; false and why when it is not a side file of this version.
bool pending_from_json(std::string_view text, std::vector<PendingEntry>& out, std::string& reason);

// The time now in UTC as 20270103T091106Z: the suffix of a damaged store file moved aside.
std::string utc_stamp();

}  // namespace tf
