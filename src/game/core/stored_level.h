#pragma once
// The stored level ("CurrentLevels") has one reader: these two functions. The battle build and
// GameManager read it once at the battle's start (battle_level) and every other battle reader
// asks them; the components that read the key themselves at a given moment (the intro's start-up
// and skip handlers, the manager's health-box spot and win steps, the damage receiver's health-box
// name, the player's health without a manager) and the menu call stored_level.
#include "game/core/progress_math.h"

namespace tf {

class PrefStore;

// The stored level as the store holds it (0 when missing; any value, also one out of range).
int stored_level(const PrefStore& store);

// The level a battle plays: the stored one moved into 0..10 (`clamped` says it had to move).
progress::Clamped battle_level(const PrefStore& store);

}  // namespace tf
