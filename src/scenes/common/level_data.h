#pragma once
// Level layouts, one JSON file a level under data/levels/ (level01.json .. level11.json), and the
// player's own levels in the same format (docs/LEVELS.md): theme, terrain, spawn point, the kill
// target, enemies by kind and name, the two bases of the level's kill-table row, the health-box
// spot and the props, each placed. Loading validates every field and names the file and
// the field of the first error (a syntax error by line and column); a key the layout does not
// have, or one given twice in an object, refuses the file with its line and column.
//
// Limits a level file must keep, so that every level that loads can also be played and won:
// - at most kMaxEnemies enemies (each one is a physics body, a health bar and, for posts and
//   soldiers, a weapon: a few hundred already cost more than a frame);
// - no two placements (enemies, the two bases, the player's spawn) closer than the sum of their
//   footprint radii (placement_radius): stacked bodies push each other apart without end;
// - the enemies and the bases allow the level's win count of kills (the second base only comes
//   at the switch count of the level's kill-table row);
// - no prop's solid core on a placement or the health box, nothing off the map;
// - a file of at most kMaxLevelFileBytes.
// level_checks.h holds these rules, for the editor too.
#include <optional>
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace tf {

enum class LevelTheme { Jungle, City, Desert };
enum class EnemyKind { Tank, Post, Soldier };

struct EnemyPlacement {
  EnemyKind kind = EnemyKind::Tank;
  std::string name;  // compared by the game (health-box carrier, sight-ray parent)
  Vec2 position{0};  // x, z on the ground
  float yaw = 180;
  int hp = 300;
};

inline constexpr int kMaxEnemies = 200;
// The range of a level's par time, in seconds.
inline constexpr float kMinParTime = 5;
inline constexpr float kMaxParTime = 3600;
inline constexpr long long kMaxLevelFileBytes = 4 << 20;
// The longest level name, in bytes.
inline constexpr size_t kMaxLevelNameBytes = 80;
// Radius in metres of the ground a placement covers (its collider's half diagonal, rounded up).
float placement_radius(EnemyKind kind);
inline constexpr float kBaseRadius = 6.1f;
inline constexpr float kSpawnRadius = 2.4f;  // the player's tank

struct BasePlacement {
  std::string name;
  Vec2 position{0};
};

// The props a level places by hand: trees, rocks and houses (cover in the jungle and the city),
// barricades and ruins. Their shapes are the models' own; the numbers below pick and size them.
enum class PropKind { Tree, Rock, House, Barricade, Ruin };
inline constexpr int kPropKindCount = 5;

struct PropPlacement {
  PropKind kind = PropKind::Tree;
  Vec2 position{0};   // x, z on the ground
  float yaw = 0;      // degrees; a house turns in quarter turns (the build rounds it)
  float scale = 1;    // trees and rocks: the model's size; houses: the width of the block
  float height = 1;   // houses: the height of the block (times its storey); ruins: the walls', metres
  int shape = 0;      // trees 0..3 (broadleaf, conifer, palm, hardwood), rocks 0..2, houses' style 0..8
};

// The most props a level holds, of every kind together.
inline constexpr int kMaxProps = 3000;
// Radius in metres of the ground a prop's solid core covers (a trunk, a rock's lump, a house's
// walls inside their corners): nothing of the battle may stand on it.
float prop_radius(const PropPlacement& prop);
// The limits of each prop kind's numbers, as the loader checks them.
struct PropLimits {
  const char* list;  // the kind's list in the file: "trees", "rocks", ...
  float scale_min, scale_max, height_min, height_max;
  int shapes;        // shape is 0..shapes-1 (0: the kind has one shape)
};
const PropLimits& prop_limits(PropKind kind);

struct LevelLayout {
  int level = 0;  // 1..11: the built-in level this layout is (or is a copy of); 0 for none
  std::string name;  // shown in the editor and the custom levels' list; may be empty
  LevelTheme theme = LevelTheme::Jungle;
  float terrain_size = 200;    // metres per side
  float terrain_height = 4;    // largest hill height
  int terrain_seed = 1;
  bool spawn_placed = true;    // false only while an editor has the spawn removed
  Vec3 spawn_position{0};
  float spawn_yaw = 0;
  Vec2 health_box{0};
  int kill_target = 0;  // kills that win; 0 in a file means the win count of its level's row
  float par_time = 0;   // seconds a third star must beat, from the hand-over; 0: no third star
  std::vector<EnemyPlacement> enemies;
  BasePlacement bases[2];
  std::vector<PropPlacement> props;  // in kind order as read; the build takes each kind in turn
  bool river = false;                // the jungle's river through the map
};

// Parses one layout; on error returns nothing and sets `error` to "FILE: FIELD: what" (for a bad
// key, "FILE: enemies[3].kind: duplicate key "kind" at line L, column C" or "...: unknown key
// ..."), or to "FILE: not valid JSON at line L, column C[: why]" when the text is not JSON.
std::optional<LevelLayout> parse_level_layout(const std::string& json_text, const std::string& file,
                                              std::string& error);
// Loads data/levels/levelNN.json for a level 1..11; a missing file, a folder or an unreadable or
// oversized file "cannot be read". A built-in level's file names its own level and keeps its
// row's win count.
std::optional<LevelLayout> load_level_layout(int level, std::string& error);
// Loads any level file (a copy, a level of the player's own) with the same rules.
std::optional<LevelLayout> load_level_file(const std::string& path, std::string& error);
// The folder the level files are read from.
std::string levels_folder();
const char* theme_name(LevelTheme theme);
const char* kind_name(EnemyKind kind);
// The theme or enemy kind of a name as files write it; false for any other.
bool parse_theme(const std::string& name, LevelTheme& out);
bool parse_kind(const std::string& name, EnemyKind& out);

}  // namespace tf
