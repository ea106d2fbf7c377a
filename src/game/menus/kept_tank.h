#pragma once
// The tank the player last took into battle, kept in the preference store under "LastTank" (the
// carousel position, 0..9), so that the garage and CONTINUE offer it again after a restart. The
// garage's own position (TankSelection::countingR) still starts at 0 with the garage and is
// written only by the garage's handlers: the garage is turned to the kept tank through them.
#include "engine/prefs/pref_store.h"

namespace tf {

class World;

inline constexpr const char* kLastTankKey = "LastTank";

// The kept tank when the player still owns it, else 0 (the first tank). A stored value outside
// 0..9 reads 0 with a warning naming the key.
int kept_tank(World& world);
// Keeps `position` (0..9) as the last tank taken into battle; nothing when it is kept already.
void keep_tank(World& world, int position);

}  // namespace tf
