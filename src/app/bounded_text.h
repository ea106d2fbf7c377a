#pragma once
// Reading a text input the player names on the command line (a console script, a batch file)
// with bounds on its size, its line length and its number of lines, so an endless or binary
// source (a device, a huge or sparse file) is refused at once instead of filling memory. A regular
// file's size is checked before anything is read; a source whose size cannot be known (a pipe, a
// device) is refused as soon as it passes a bound while being read.
#include <cstddef>
#include <cstdio>
#include <string>

namespace tf {

// The longest file or folder name taken from the command line (the system's longest path).
inline constexpr size_t kMaxNameBytes = 4096;

// The bounds of one kind of input, and its name for the refusals ("a console script").
struct TextLimits {
  size_t max_line_bytes = 64 * 1024;
  size_t max_total_bytes = 8 * 1024 * 1024;
  size_t max_lines = 1000000;
  const char* kind = "a text file";
};

// Reads the file at `path` into `text`. False, with `text` empty and a one-line `error` ("is a
// folder, not a batch file", "cannot be read: No such file or directory", "line 3 is longer
// than 4096 bytes (not a batch file?)", "is larger than ... bytes", "has more than ... lines").
bool read_bounded_file(const std::string& path, const TextLimits& limits, std::string& text, std::string& error);
// The same for a stream already open (standard input), whose size is never known beforehand.
bool read_bounded_stream(std::FILE* in, const TextLimits& limits, std::string& text, std::string& error);

}  // namespace tf
