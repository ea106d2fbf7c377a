/*
 * Hashes a built-in level's file, found by its number padded to two digits: 3 gives
 * "/level03.json".
 */
#include "scenes/replay/level_hash.h"

#include <cstdio>
#include <string>

#include "game/replay/recorder.h"
#include "scenes/common/level_data.h"

namespace tf {

uint64_t builtin_level_hash(int level) {
  char name[32];
  std::snprintf(name, sizeof name, "/level%02d.json", level);
  return replay::hash_file(levels_folder() + name);
}

}  // namespace tf
