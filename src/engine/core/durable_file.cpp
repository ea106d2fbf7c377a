/*
 * Flushes files and folders to disk and builds the replacement of a whole file from those steps:
 * write and flush the temporary, rename it, flush the folder. Each step must succeed before the
 * next, otherwise a crash could leave the final name on unwritten text.
 */
#include "engine/core/durable_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace tf {

namespace {

std::string errno_text() { return std::strerror(errno); }

}  // namespace

bool write_file_synced(const std::string& path, const std::string& text, std::string& error) {
  ::unlink(path.c_str());
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) return error = "cannot write " + path + ": " + errno_text(), false;
  size_t done = 0;
  while (done < text.size()) {
    // A write may take only part of the text, so the loop goes on from `done`; a signal's EINTR
    // just retries.
    ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  bool ok = done == text.size() && ::fsync(fd) == 0;
  if (!ok) error = "cannot write " + path + ": " + errno_text();
  ::close(fd);
  return ok;
}

namespace {

bool sync_opened(const std::string& path, int flags, std::string& error) {
  int fd = ::open(path.c_str(), flags | O_CLOEXEC);
  if (fd < 0) return error = "cannot open " + path + ": " + errno_text(), false;
  bool ok = ::fsync(fd) == 0;
  if (!ok) error = "cannot flush " + path + ": " + errno_text();
  ::close(fd);
  return ok;
}

}  // namespace

bool sync_folder(const std::string& folder, std::string& error) { return sync_opened(folder, O_RDONLY | O_DIRECTORY, error); }

bool sync_file(const std::string& path, std::string& error) { return sync_opened(path, O_RDONLY, error); }

bool replace_file_durably(const std::string& path, const std::string& text, std::string& error) {
  const std::filesystem::path p(path);
  const std::string folder = p.has_parent_path() ? p.parent_path().string() : ".";
  // For a/b.txt and process 42 this is a/.b.txt.saving-42; staying in the same folder lets the
  // rename replace the file in one step.
  const std::string temp = (p.parent_path() / ("." + p.filename().string() + ".saving-" + std::to_string(::getpid()))).string();
  if (!write_file_synced(temp, text, error)) {
    ::unlink(temp.c_str());
    return false;
  }
  if (::rename(temp.c_str(), path.c_str()) != 0) {
    // Built before the unlink, which may overwrite errno.
    error = "cannot rename " + temp + " to " + path + ": " + errno_text();
    ::unlink(temp.c_str());
    return false;
  }
  // A failure here returns false although the new text is already in place.
  return sync_folder(folder, error);
}

}  // namespace tf
