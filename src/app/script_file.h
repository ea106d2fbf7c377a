#pragma once
// Reading the console scripts given with --exec: a file, or standard input for "-". A script is
// read line by line with a bound on each line and on the whole, so an endless or binary source
// (a device, a huge file) is refused instead of filling memory.
#include <cstddef>
#include <string>

namespace tf {

struct ScriptLimits {
  size_t max_line_bytes = 64 * 1024;
  size_t max_total_bytes = 8 * 1024 * 1024;
};

// Reads `path` ("-": standard input) into `text`. False with a one-line `error` ("is a folder",
// "cannot be read: Input/output error", "line 1 is longer than 65536 bytes", ...).
bool read_script(const std::string& path, std::string& text, std::string& error, const ScriptLimits& limits = {});

}  // namespace tf
