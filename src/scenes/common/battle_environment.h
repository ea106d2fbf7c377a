#pragma once
// The ground and props of one level: a heightfield terrain in the level's theme (grass, asphalt or
// sand), trees, rocks and a river in the jungle, buildings and barricades in the city, dunes,
// rocks and ruins in the desert. Props that block shots and tanks get static colliders.
#include "engine/core/random.h"
#include "scenes/common/level_data.h"

namespace tf {

class World;
class SceneObject;

struct BattleGround {
  SceneObject* root = nullptr;  // the level's environment object
  std::vector<float> heights;
  int samples = 0;
  float cell = 2;
  float size = 200;
  // Ground height at a world (x, z); the terrain is centred on the origin.
  float height_at(float x, float z) const;
};

// Builds the level's environment under a new object named `name`.
BattleGround build_battle_ground(World& world, const LevelLayout& layout, const std::string& name);

// Sky, fog and sun colours of a theme, applied to the render settings.
void apply_theme_look(World& world, LevelTheme theme);

}  // namespace tf
