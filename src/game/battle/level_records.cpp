/*
 * Turns the figures of a finished battle into changes to the preference store. store_battle
 * gathers them in one PrefChange, first the lifetime totals and then, after a win, the level's
 * records, and hands it to progress::save in a single call. read_level supplies the old records
 * for the comparison, so it has to run before that save.
 */
#include "game/battle/level_records.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>

#include "game/core/progress_steps.h"

namespace tf::records {

namespace {

// add_totals pairs these entries with its amounts by position. Its static_assert checks only that
// the counts match, so moving an entry here means moving its amount too.
constexpr Total kTotals[] = {
    {"Battles", "Battles"},       {"Wins", "Wins"},
    {"Shots", "Shots"},           {"Hits", "Hits"},
    {"DamageDealt", "Damage dealt"}, {"DamageTaken", "Damage taken"},
    {"KillsTank", "Tanks"},       {"KillsPost", "Posts"},
    {"KillsSoldier", "Soldiers"}, {"KillsBase", "Bases"},
    {"KillsAircraft", "Aircraft"}, {"HealthBoxes", "Health boxes"},
    {"Seconds", "Time in battle"},
};

int32_t clamp32(long long v) { return static_cast<int32_t>(std::clamp<long long>(v, 0, INT32_MAX)); }

// The totals' additions, in kTotals' order.
void add_totals(PrefChange& change, const BattleFigures& f, bool won) {
  const long long amounts[] = {1, won ? 1 : 0, f.shots, f.hits, f.damage_dealt, f.damage_taken,
                               f.kills[0], f.kills[1], f.kills[2], f.kills[3], f.kills[4], f.health_boxes,
                               std::llround(f.seconds)};
  static_assert(std::size(amounts) == std::size(kTotals));
  for (size_t i = 0; i < std::size(kTotals); ++i)
    if (amounts[i] > 0) change.add(total_key(kTotals[i].figure), clamp32(amounts[i]), 0, INT32_MAX);
}

}  // namespace

int stars_for(const BattleFigures& f, bool won, double par_seconds) {
  if (!won) return 0;
  // The bounds are exact: a lowest share of 0.5 still earns the second star, while a time equal to
  // the par does not earn the third.
  if (f.lowest_health_share < 0.5f) return 1;
  return par_seconds > 0 && f.seconds < par_seconds ? 3 : 2;
}

std::string level_key(int level, const char* record) { return "Level" + std::to_string(level + 1) + record; }

std::string total_key(const char* figure) { return std::string("Stats") + figure; }

const Total* totals(int& count) {
  count = static_cast<int>(std::size(kTotals));
  return kTotals;
}

LevelRecord read_level(PrefStore& store, int level) {
  // Clamping on read keeps a stored value outside its range from reaching callers; a negative time
  // becomes 0 and so reads as no time yet.
  return {std::clamp(store.get_int(level_key(level, "Stars")), 0, 3), std::max(0, store.get_int(level_key(level, "BestTimeMs"))),
          std::clamp(store.get_int(level_key(level, "BestAccuracy")), 0, 100)};
}

BattleOutcome store_battle(PrefStore& store, int level, const BattleFigures& f, bool won, double par_seconds) {
  BattleOutcome out;
  PrefChange change("a battle's records");
  add_totals(change, f, won);
  if (won) {
    const LevelRecord was = read_level(store, level);
    out.stars = stars_for(f, won, par_seconds);
    // 0 means no time yet, so a win is stored as at least 1 ms: 0.0003 s rounds to 0 and becomes
    // 1, while 83.25 s gives 83250.
    const int ms = std::max(1, clamp32(std::llround(f.seconds * 1000)));
    const int accuracy = f.accuracy_percent();
    out.more_stars = out.stars > was.stars;
    out.new_best_time = was.best_time_ms == 0 || ms < was.best_time_ms;
    out.new_best_accuracy = accuracy > was.best_accuracy;
    change.raise(level_key(level, "Stars"), out.stars).raise(level_key(level, "BestAccuracy"), accuracy);
    // Lower is better, and the steps only raise: the time is set when it betters what was read.
    if (out.new_best_time) change.set(level_key(level, "BestTimeMs"), ms);
  }
  progress::save(store, change);
  return out;
}

}  // namespace tf::records
