#pragma once
// A level's records: its best time, best accuracy and stars (1: a win; 2: a win in which the
// health bar never fell below half its maximum; 3: that and a time under the level's par), and
// the player's lifetime totals, kept in the preference store beside the progress keys:
//   "Level<N>Stars" 0..3, "Level<N>BestTimeMs" (0: none yet), "Level<N>BestAccuracy" 0..100,
//   for the level shown as N (1..11); and "Stats<Figure>" for each lifetime total.
// A custom battle stores none of them.
#include <string>

#include "engine/prefs/pref_store.h"
#include "game/battle/battle_stats.h"

namespace tf::records {

// The stars a battle earns: 0 for a loss. `par_seconds` <= 0 gives no third star.
int stars_for(const BattleFigures& figures, bool won, double par_seconds);

// The key of one of level index `level`'s (0..10) records: "Stars", "BestTimeMs", "BestAccuracy".
std::string level_key(int level, const char* record);

// A level's records as stored.
struct LevelRecord {
  int stars = 0;
  int best_time_ms = 0;  // 0: never won
  int best_accuracy = 0;
};
LevelRecord read_level(PrefStore& store, int level);

// Stores a finished battle of level index `level`: the lifetime totals always, the level's
// records on a win (each kept only where it betters the stored one).
BattleOutcome store_battle(PrefStore& store, int level, const BattleFigures& figures, bool won, double par_seconds);

// One lifetime total: its key's figure ("Shots" for "StatsShots") and its label on the profile.
struct Total {
  const char* figure;
  const char* label;
};
// The totals in the order the profile shows them.
const Total* totals(int& count);
std::string total_key(const char* figure);

}  // namespace tf::records
