#pragma once
// What the garage shows of each tank, read from the battle's own data: speed and armour (the
// health bar maximum) from the tank table, firepower and the weapons from the launchers the
// battle's loadout puts on the tank. The garage reads them off its armed display models, so the
// figures can never disagree with the battle.
#include <string>
#include <vector>

namespace tf {

class SceneObject;

struct WeaponStat {
  std::string name;     // "Heavy cannon"
  int damage = 0;       // per shot (all pellets, all chain links)
  float splash = 0;     // the blast's radius in metres; 0 for a shot that damages only what it hits
  float per_second = 0; // sustained damage per second over a magazine and its reload, splash counted
};

struct TankStats {
  std::string name;
  float speed = 0;  // metres per second
  int armour = 0;   // health bar maximum
  int firepower = 0;  // sustained damage per second of all its weapons together, splash counted
  std::vector<WeaponStat> weapons;
  // One figure for comparing tanks: armour, speed and firepower, each against the strongest.
  float strength(float top_speed, int top_armour, int top_firepower) const;
};

// The targets one shot damages on average for a blast of `radius` metres (1 without a blast):
// a shell that also hurts its target's neighbours is worth more than its damage alone.
float splash_hits(float radius);

// The stats of garage tank `index` (0..9) from its armed model.
TankStats read_tank_stats(const SceneObject& armed_tank, int index);

}  // namespace tf
