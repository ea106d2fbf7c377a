/*
 * Chooses where a console script is read from and passes the caller's limits to the bounded
 * reader.
 */
#include "app/script_file.h"

#include <cstdio>

namespace tf {

bool read_script(const std::string& path, std::string& text, std::string& error, const TextLimits& limits) {
  if (path == "-") return read_bounded_stream(stdin, limits, text, error);
  return read_bounded_file(path, limits, text, error);
}

}  // namespace tf
