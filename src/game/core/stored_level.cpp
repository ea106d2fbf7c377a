/*
 * Holds a custom battle's rules outside the preference store; they replace the stored level only
 * once begin_battle_scene has marked the loaded scene, so a request alone changes no reading.
 */
#include "game/core/stored_level.h"

#include "engine/prefs/prefs.h"
#include "game/core/identifiers.h"

namespace tf {

void request_custom_battle(const CustomBattle& rules) { CustomBattles::requested = rules; }

void end_custom_battle() {
  CustomBattles::requested = CustomBattle{};
  CustomBattles::in_battle = false;
}

// The pointer refers to the shared static itself, so a later request or end changes what its
// holder reads.
const CustomBattle* requested_custom_battle() {
  return CustomBattles::requested.level >= 0 ? &CustomBattles::requested : nullptr;
}

void begin_battle_scene() { CustomBattles::in_battle = requested_custom_battle() != nullptr; }

const CustomBattle* custom_battle() { return CustomBattles::in_battle ? requested_custom_battle() : nullptr; }

int stored_level(const PrefStore& store) {
  if (const CustomBattle* custom = custom_battle()) return custom->level;
  return store.get_int(keys::CurrentLevels);
}

progress::Clamped battle_level(const PrefStore& store) { return progress::nearest_level(stored_level(store)); }

}  // namespace tf
