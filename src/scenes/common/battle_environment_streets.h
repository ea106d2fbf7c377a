#pragma once
// The city's streets: a grid of roads with a dashed centre line and kerbs wherever no house
// stands, and street lamps along them.
#include <vector>

#include "scenes/common/battle_environment.h"

namespace tf {

// The ground a house covers: a square of `half` metres each way from its centre (x, z).
struct HouseFootprint {
  Vec2 center;
  float half;
};

// Lays the streets on `g` around the houses, as objects under the ground's root.
void add_streets(World& world, const BattleGround& g, const std::vector<HouseFootprint>& houses);

}  // namespace tf
