/*
 * Loads a whole console script into memory from a named file or standard input. read_script picks
 * the source and turns down an empty name or a folder; read_all then copies blocks, counting bytes
 * by line and in total. A failure gives false and a reason without the path, which run_app adds.
 */
#include "app/script_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace tf {

namespace {

std::string system_error(const char* what, int code) { return std::string(what) + ": " + std::strerror(code); }

bool read_all(std::FILE* in, std::string& text, std::string& error, const ScriptLimits& limits) {
  char buf[16 * 1024];
  // Kept across blocks, so a line that spans two is measured whole. The newline is not counted.
  size_t line_bytes = 0;
  size_t line_no = 1;
  for (;;) {
    errno = 0;
    size_t n = std::fread(buf, 1, sizeof buf, in);
    for (size_t i = 0; i < n; ++i) {
      if (buf[i] == '\n') {
        line_bytes = 0;
        ++line_no;
      } else if (++line_bytes > limits.max_line_bytes) {
        error = "line " + std::to_string(line_no) + " is longer than " + std::to_string(limits.max_line_bytes) +
                " bytes (not a console script?)";
        return false;
      }
    }
    // Tested before the append, so text never grows past the limit.
    if (text.size() + n > limits.max_total_bytes) {
      error = "is larger than " + std::to_string(limits.max_total_bytes) + " bytes (not a console script?)";
      return false;
    }
    text.append(buf, n);
    if (n < sizeof buf) {
      if (std::ferror(in)) {
        // fread need not set errno, so EIO stands in for 0.
        error = system_error("cannot be read", errno ? errno : EIO);
        return false;
      }
      if (std::feof(in)) return true;
    }
  }
}

}  // namespace

bool read_script(const std::string& path, std::string& text, std::string& error, const ScriptLimits& limits) {
  text.clear();
  if (path == "-") return read_all(stdin, text, error, limits);
  if (path.empty()) {
    error = "an empty file name";
    return false;
  }
  std::error_code ec;
  // On Linux fopen can open a folder for reading and fail only at the read.
  if (std::filesystem::is_directory(path, ec)) {
    error = "is a folder, not a script";
    return false;
  }
  std::FILE* in = std::fopen(path.c_str(), "rb");
  if (!in) {
    error = system_error("cannot be opened", errno);
    return false;
  }
  bool ok = read_all(in, text, error, limits);
  std::fclose(in);
  if (!ok) text.clear();
  return ok;
}

}  // namespace tf
