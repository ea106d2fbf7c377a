#pragma once
// A small battle scene for console scripts and tests: the battle flow manager with every array
// it indexes, panels, labels and sounds, a player tank with player health, and three enemies
// with damage receivers per level. It stands in for the full battle scene in scripted checks.
namespace tf {

class World;

inline constexpr int kTestBattleIndex = 90;
inline constexpr const char* kTestBattleName = "TestBattle";

void build_test_battle(World& world);

}  // namespace tf
