#include "app/script_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace tf {

namespace {

std::string system_error(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

bool read_all(int fd, std::string& text, std::string& error, const ScriptLimits& limits) {
  char buf[16 * 1024];
  size_t line_bytes = 0;
  size_t line_no = 1;
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      error = system_error("cannot be read");
      return false;
    }
    if (n == 0) return true;
    for (ssize_t i = 0; i < n; ++i) {
      if (buf[i] == '\n') {
        line_bytes = 0;
        ++line_no;
      } else if (++line_bytes > limits.max_line_bytes) {
        error = "line " + std::to_string(line_no) + " is longer than " + std::to_string(limits.max_line_bytes) +
                " bytes (not a console script?)";
        return false;
      }
    }
    if (text.size() + static_cast<size_t>(n) > limits.max_total_bytes) {
      error = "is larger than " + std::to_string(limits.max_total_bytes) + " bytes (not a console script?)";
      return false;
    }
    text.append(buf, static_cast<size_t>(n));
  }
}

}  // namespace

bool read_script(const std::string& path, std::string& text, std::string& error, const ScriptLimits& limits) {
  text.clear();
  if (path == "-") return read_all(STDIN_FILENO, text, error, limits);
  if (path.empty()) {
    error = "an empty file name";
    return false;
  }
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    error = system_error("cannot be opened");
    return false;
  }
  struct stat st {};
  bool ok = false;
  if (::fstat(fd, &st) != 0)
    error = system_error("cannot be examined");
  else if (S_ISDIR(st.st_mode))
    error = "is a folder, not a script";
  else
    ok = read_all(fd, text, error, limits);
  ::close(fd);
  if (!ok) text.clear();
  return ok;
}

}  // namespace tf
