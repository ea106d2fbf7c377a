#pragma once
// The stored level ("CurrentLevels") has one reader: these two functions. The battle build and
// GameManager read it once at the battle's start (battle_level) and every other battle reader
// asks them; the components that read the key themselves at a given moment (the intro's start-up
// and skip handlers, the manager's health-box spot and win steps, the damage receiver's health-box
// name, the player's health without a manager) and the menu call stored_level.
//
// A custom battle (a level file of the player's own, or a copy of a built-in one: --level-file,
// the editor's play-test) is never written to the store: its rules are held here for the process,
// and while its battle scene is loaded every reader of the stored level sees the kill-table row it
// plays by instead. So its win pays nothing, unlocks nothing and leaves "CurrentLevels" as it
// was, also when the process is killed during it.
#include "engine/core/class_statics.h"
#include "game/core/progress_math.h"

namespace tf {

class PrefStore;

// The rules of a custom battle.
struct CustomBattle {
  int level = -1;        // the kill-table row it plays by, 0..10; -1 when none is asked for
  int switch_count = 0;  // kills that bring its second base (0: never)
  int win_count = 0;     // kills that win it
  bool as_level = false; // a copy of a built-in level, played as that level
  bool operator==(const CustomBattle&) const = default;
};

// Where the custom battle lives for the process.
struct CustomBattles {
  // The custom battle asked for, kept while it is played again (restart) and dropped when it
  // is left for the menu.
  static inline CustomBattle requested{};
  // Set by the battle's build when it builds the asked-for custom battle; every scene load clears
  // it, so no other scene ever sees the custom battle's row.
  static inline bool in_battle = false;
};
TF_CLASS_STATIC(Process, CustomBattles::requested, CustomBattle{});
TF_CLASS_STATIC(Scene, CustomBattles::in_battle, false);

// Asks for a custom battle on the next battle scene load (the rules' level in 0..10).
void request_custom_battle(const CustomBattle& rules);
// Drops the asked-for custom battle: the next battle is the stored level's.
void end_custom_battle();
// The custom battle asked for, or nullptr.
const CustomBattle* requested_custom_battle();
// The battle's build, first: marks the loaded scene as the asked-for custom battle, if any.
void begin_battle_scene();
// The custom battle being played in the loaded scene, or nullptr.
const CustomBattle* custom_battle();

// The stored level as the store holds it (0 when missing; any value, also one out of range); in
// a custom battle, the row it plays by.
int stored_level(const PrefStore& store);

// The level a battle plays: the stored one moved into 0..10 (`clamped` says it had to move).
progress::Clamped battle_level(const PrefStore& store);

}  // namespace tf
