#pragma once
// Replacing a whole file so that a crash at any moment leaves the old file or the new one: the
// text goes to a temporary file beside it, which is flushed to disk, renamed over the file, and
// the folder is flushed so the rename itself is kept.
#include <string>

namespace tf {

// Writes `text` to a new file at `path` (a file or link left there is removed first, never followed)
// and flushes it to disk; false with why.
bool write_file_synced(const std::string& path, const std::string& text, std::string& error);
// Flushes a folder's entries (a rename or removal in it) to disk; false with why.
bool sync_folder(const std::string& folder, std::string& error);
// Flushes a file that is already written (by another library) to disk; false with why.
bool sync_file(const std::string& path, std::string& error);

// Replaces `path` with `text` (making it when missing); false with why. The temporary file is
// `path` with a hidden prefix and the process id, removed when the replacement fails.
bool replace_file_durably(const std::string& path, const std::string& text, std::string& error);

}  // namespace tf
