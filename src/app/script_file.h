#pragma once
// Reading the console scripts given with --exec: a file, or standard input for "-", each read
// with the bounds below (app/bounded_text.h), so an endless or binary source is refused instead of
// filling memory.
#include <cstddef>
#include <string>

#include "app/bounded_text.h"

namespace tf {

// A script's bounds: 8 MB, a million lines, lines up to 64 KB.
inline constexpr TextLimits kScriptLimits{64 * 1024, 8 * 1024 * 1024, 1000000, "a console script"};
// The most --exec scripts one run takes.
inline constexpr size_t kMaxScripts = 16;

// Reads `path` ("-": standard input) into `text`. False with a one-line `error` ("is a folder",
// "cannot be read: Input/output error", "line 1 is longer than 65536 bytes", ...).
bool read_script(const std::string& path, std::string& text, std::string& error,
                 const TextLimits& limits = kScriptLimits);

}  // namespace tf
