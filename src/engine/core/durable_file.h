#pragma once
// Replacing a whole file so that a crash at any moment leaves the old file or the new one: the
// text goes to a temporary file beside it, which is flushed to disk, renamed over the file, and
// the folder is flushed so the rename itself is kept.
#include <string>

namespace tf {

// Replaces `path` with `text` (making it when missing); false with why. The temporary file is
// `path` with a hidden prefix and the process id, removed when the replacement fails.
bool replace_file_durably(const std::string& path, const std::string& text, std::string& error);

}  // namespace tf
