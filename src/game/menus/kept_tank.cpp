#include "game/menus/kept_tank.h"

#include "engine/core/log.h"
#include "engine/prefs/prefs.h"
#include "game/core/progress_steps.h"
#include "game/menus/tank_selection.h"

namespace tf {

int kept_tank(World& world) {
  PrefStore& store = prefs(world);
  int position = store.get_int(kLastTankKey, 0);
  if (position < 0 || position > 9) {
    // Read only when the garage starts and by CONTINUE: one line each time says it.
    log_warning("\"", kLastTankKey, "\" holds ", position, ", outside 0..9; using the first tank");
    return 0;
  }
  return TankSelection::owned(store, position) ? position : 0;
}

void keep_tank(World& world, int position) {
  if (position < 0 || position > 9) return;
  PrefStore& store = prefs(world);
  if (store.kind(kLastTankKey) == PrefStore::Kind::Int && store.get_int(kLastTankKey) == position) return;
  progress::save(store, progress::setting(kLastTankKey, position));
}

}  // namespace tf
