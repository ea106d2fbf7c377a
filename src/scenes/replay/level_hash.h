#pragma once
// The hash a replay keeps of the level file it was recorded on, so a playback on a changed level
// is refused rather than played wrong.
#include <cstdint>

namespace tf {

// The hash of the bytes of built-in level `level` (1..11); 0 when its file cannot be read.
uint64_t builtin_level_hash(int level);

}  // namespace tf
