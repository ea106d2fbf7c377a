#pragma once
// The rules a level keeps once its fields are read, shared by the loader (which refuses a file at
// the first broken one) and the editor (which lists them all at their objects): placements apart,
// everything on the map, a spawn, a win the enemies and the bases allow, a second base the kill
// table's swap can bring, no prop on a placement.
#include <string>
#include <vector>

#include "scenes/common/level_data.h"

namespace tf {

// The kill-table rules a level's battle plays by: the row of a built-in level (its `level`), the
// kill target in place of the row's win count, the second base at `switch_count` kills.
struct LevelRules {
  int row = 0;           // the kill-table row, 0..10 (the level index as the store counts it)
  int switch_count = 0;  // kills that bring the second base
  int win_count = 0;     // kills that win
};

// The rules of a layout: its level's row (or, without a level, the row whose win count is
// nearest its kill target), with the kill target as the win count and the second base one kill
// before the win, as in every row of the table. Needs a kill target of at least 1.
LevelRules level_rules(const LevelLayout& layout);

// One problem of a layout and the object it is about.
struct LevelProblem {
  enum class Object { Level, Spawn, HealthBox, Enemy, Base, Prop };
  Object object = Object::Level;
  int index = 0;      // the enemy's, base's or prop's index in its list
  std::string field;  // as the loader names it: "enemies[3].position", "kill_target"
  std::string what;
};
// Every rule a layout must keep once its fields are read (spacing, the map's edge, a spawn, a
// win the enemies and the bases allow, a second base the swap can bring), in a stable order. The
// loader refuses a file at the first; the editor lists them all.
std::vector<LevelProblem> check_level_layout(const LevelLayout& layout);
// The index of a prop in `layout.props` by its kind and its index in that kind's list.
int prop_index(const LevelLayout& layout, PropKind kind, int index_in_kind);
// The index of the prop `i` of `layout.props` in its kind's list.
int index_in_kind(const LevelLayout& layout, int i);

}  // namespace tf
