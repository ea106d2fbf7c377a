#pragma once
// Writes a level layout as the loader reads it (docs/LEVELS.md), in one fixed form: the keys in
// the loader's order, an enemy, a base or a prop a line, every number the shortest text that reads
// back as the same value. So a file written, loaded and written again is the same file, byte for
// byte, and the built-in levels' files are in this form too.
#include <string>

#include "scenes/common/level_data.h"

namespace tf {

// The file text of `layout` (its `level` and `name` only when set).
std::string write_level_layout(const LevelLayout& layout);

}  // namespace tf
