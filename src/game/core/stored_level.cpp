#include "game/core/stored_level.h"

#include "engine/prefs/prefs.h"
#include "game/core/identifiers.h"

namespace tf {

int stored_level(const PrefStore& store) { return store.get_int(keys::CurrentLevels); }

progress::Clamped battle_level(const PrefStore& store) { return progress::nearest_level(stored_level(store)); }

}  // namespace tf
