/*
 * Picks the data directory from the flag or the environment, then proves it usable by creating it
 * and writing a probe file. An empty string carries "no directory found" from the lookup to
 * prepare_data_dir, which turns it into a reason for the user.
 */
#include "engine/core/data_dir.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace tf {

std::string default_data_dir(const char* xdg_data_home, const char* home) {
  // Relative values of XDG_DATA_HOME are invalid and must be ignored.
  if (xdg_data_home && xdg_data_home[0] == '/') return (std::filesystem::path(xdg_data_home) / "tankfront").string();
  if (home && home[0] != '\0') return (std::filesystem::path(home) / ".local" / "share" / "tankfront").string();
  return "";
}

std::string resolve_data_dir(const std::string& flag) {
  if (!flag.empty()) return flag;
  return default_data_dir(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
}

bool prepare_data_dir(const std::string& dir, std::string& reason) {
  namespace fs = std::filesystem;
  if (dir.empty()) {
    reason = "no data directory (HOME and XDG_DATA_HOME are not set; use --data-dir)";
    return false;
  }
  std::error_code ec;
  // A failed lookup also lands here, so the reason comes from the creation attempt, whose result
  // overwrites ec.
  if (!fs::is_directory(dir, ec)) {
    fs::create_directories(dir, ec);
    if (ec || !fs::is_directory(dir)) {
      reason = "cannot create data directory " + dir + ": " + (ec ? ec.message() : "not a directory");
      return false;
    }
  }
  // Permission bits do not tell the whole story (read-only mounts, root): write a probe file.
  std::string probe = (fs::path(dir) / (".write-test-" + std::to_string(getpid()))).string();
  // The process id in the name keeps two running games off each other's probe, and O_TRUNC lets a
  // leftover one be reused.
  int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) {
    reason = "cannot write in data directory " + dir + ": " + std::strerror(errno);
    return false;
  }
  ::close(fd);
  ::unlink(probe.c_str());
  return true;
}

}  // namespace tf
