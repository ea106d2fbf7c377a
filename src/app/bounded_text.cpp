#include "app/bounded_text.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace tf {

namespace {

std::string system_error(const char* what, int code) { return std::string(what) + ": " + std::strerror(code); }

// " (not a batch file?)": what a refusal by size adds, as a hint that the wrong file was named.
std::string not_a(const TextLimits& limits) { return std::string(" (not ") + limits.kind + "?)"; }

std::string too_large(const TextLimits& limits) {
  return "is larger than " + std::to_string(limits.max_total_bytes) + " bytes" + not_a(limits);
}

// Counts the lines and their lengths as the bytes come, so the first byte past a bound stops the
// read.
class LineBounds {
 public:
  explicit LineBounds(const TextLimits& limits) : limits_(limits) {}
  bool take(const char* bytes, size_t n, std::string& error) {
    for (size_t i = 0; i < n; ++i) {
      if (newlines_ == limits_.max_lines) {
        error = "has more than " + std::to_string(limits_.max_lines) + " lines" + not_a(limits_);
        return false;
      }
      if (bytes[i] == '\n') {
        line_bytes_ = 0;
        ++newlines_;
      } else if (++line_bytes_ > limits_.max_line_bytes) {
        error = "line " + std::to_string(newlines_ + 1) + " is longer than " + std::to_string(limits_.max_line_bytes) +
                " bytes" + not_a(limits_);
        return false;
      }
    }
    return true;
  }

 private:
  const TextLimits& limits_;
  size_t line_bytes_ = 0;
  size_t newlines_ = 0;
};

bool read_all(std::FILE* in, const TextLimits& limits, std::string& text, std::string& error) {
  char buf[16 * 1024];
  LineBounds lines(limits);
  for (;;) {
    errno = 0;
    size_t n = std::fread(buf, 1, sizeof buf, in);
    if (!lines.take(buf, n, error)) return false;
    if (text.size() + n > limits.max_total_bytes) {
      error = too_large(limits);
      return false;
    }
    text.append(buf, n);
    if (n < sizeof buf) {
      if (std::ferror(in)) {
        error = system_error("cannot be read", errno ? errno : EIO);
        return false;
      }
      if (std::feof(in)) return true;
    }
  }
}

// What the file is, before reading it: a folder, or a regular file past the size bound, is
// refused without reading a byte. (Should the file change in between, the read's own bounds
// still hold.)
bool check_before_reading(const std::string& path, const TextLimits& limits, std::string& error) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::file_status status = fs::status(path, ec);
  if (ec) return true;  // nothing known: opening it says why
  if (fs::is_directory(status)) {
    error = std::string("is a folder, not ") + limits.kind;
    return false;
  }
  if (fs::is_regular_file(status)) {
    const std::uintmax_t size = fs::file_size(path, ec);
    if (!ec && size > limits.max_total_bytes) {
      error = too_large(limits);
      return false;
    }
  }
  return true;
}

}  // namespace

bool read_bounded_stream(std::FILE* in, const TextLimits& limits, std::string& text, std::string& error) {
  text.clear();
  bool ok = read_all(in, limits, text, error);
  if (!ok) text.clear();
  return ok;
}

bool read_bounded_file(const std::string& path, const TextLimits& limits, std::string& text, std::string& error) {
  text.clear();
  if (path.empty()) {
    error = "an empty file name";
    return false;
  }
  if (!check_before_reading(path, limits, error)) return false;
  std::FILE* in = std::fopen(path.c_str(), "rb");
  if (!in) {
    error = system_error("cannot be read", errno);
    return false;
  }
  bool ok = read_bounded_stream(in, limits, text, error);
  std::fclose(in);
  return ok;
}

}  // namespace tf
