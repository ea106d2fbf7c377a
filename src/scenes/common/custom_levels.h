#pragma once
// The player's own levels: level files in `levels/` of the data folder, beside the preference
// store. A save writes a whole file atomically (a temporary file, flushed, renamed over the old
// one, the folder flushed), so a save cut short by a crash leaves the old file or the new one;
// file names are made from the level's name with only safe characters, and a save never takes the
// name of a built-in level.
#include <optional>
#include <string>
#include <vector>

#include "engine/core/class_statics.h"
#include "scenes/common/level_data.h"

namespace tf {

class PrefStore;

// The longest file name stem a level's name becomes, in bytes.
inline constexpr size_t kMaxLevelStemBytes = 64;

// The folder of the player's levels for the store's data folder; empty for a store kept in
// memory (nothing can be saved then).
std::string custom_levels_folder(const PrefStore& store);

// A file name stem for a level's name: ASCII letters, digits, '-' and '_' kept, every run of
// anything else (spaces, dots, slashes, control bytes, other scripts) one '-', no '-' at either
// end, at most kMaxLevelStemBytes; "level" when nothing is left; "-own" added to a built-in
// level's file name ("level03" becomes "level03-own").
std::string clean_level_name(const std::string& name);

// Writes `text` as `folder`/`stem`.json atomically, making the folder when missing. Refuses a stem
// that clean_level_name would change and a file that is a built-in level's; false with why.
bool save_custom_level(const std::string& folder, const std::string& stem, const std::string& text, std::string& error);

// One file of the folder, as the Custom tab lists it.
struct CustomLevelEntry {
  std::string path, stem;
  std::optional<LevelLayout> layout;  // nothing when the loader refuses the file
  std::string error;                  // the loader's message then
};
// Every .json file of the folder, by file name; none when the folder is missing.
std::vector<CustomLevelEntry> list_custom_levels(const std::string& folder);

// A level of the player's that the editor is to open when it next starts (the Custom tab's EDIT).
struct EditorOpenRequest {
  static inline std::string stem;
};
TF_CLASS_STATIC(Process, EditorOpenRequest::stem, std::string());

// Removes `folder`/`stem`.json; false with why.
bool delete_custom_level(const std::string& folder, const std::string& stem, std::string& error);

}  // namespace tf
