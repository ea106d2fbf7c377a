#pragma once
// Level layouts, one JSON file a level under data/levels/ (level01.json .. level11.json):
// theme, terrain, spawn point, enemies by kind and name, the two bases of the level's kill-table
// row, the health-box spot and the props. Loading validates every field and names the file and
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
// - a file of at most kMaxLevelFileBytes.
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
inline constexpr long long kMaxLevelFileBytes = 4 << 20;
// Radius in metres of the ground a placement covers (its collider's half diagonal, rounded up).
float placement_radius(EnemyKind kind);
inline constexpr float kBaseRadius = 6.1f;
inline constexpr float kSpawnRadius = 2.4f;  // the player's tank

struct BasePlacement {
  std::string name;
  Vec2 position{0};
};

struct LevelProps {
  int trees = 0, rocks = 0, houses = 0, barricades = 0, ruins = 0, dunes = 0;
  bool river = false;
};

struct LevelLayout {
  int level = 1;  // as the player sees it, 1..11
  LevelTheme theme = LevelTheme::Jungle;
  float terrain_size = 200;    // metres per side
  float terrain_height = 4;    // largest hill height
  int terrain_seed = 1;
  Vec3 spawn_position{0};
  float spawn_yaw = 0;
  Vec2 health_box{0};
  std::vector<EnemyPlacement> enemies;
  BasePlacement bases[2];
  LevelProps props;
};

// Parses one layout; on error returns nothing and sets `error` to "FILE: FIELD: what" (for a bad
// key, "FILE: enemies[3].kind: duplicate key "kind" at line L, column C" or "...: unknown key
// ..."), or to "FILE: not valid JSON at line L, column C[: why]" when the text is not JSON.
std::optional<LevelLayout> parse_level_layout(const std::string& json_text, const std::string& file,
                                              std::string& error);
// Loads data/levels/levelNN.json for a level 1..11; a missing file, a folder or an unreadable or
// oversized file "cannot be read".
std::optional<LevelLayout> load_level_layout(int level, std::string& error);
// The folder the level files are read from.
std::string levels_folder();
const char* theme_name(LevelTheme theme);

}  // namespace tf
