#pragma once
// The ten tanks of the garage: model colour, driving figures and health bar maximum. Garage
// index i (countingR) is entry i. The garage shows these figures and the battle drives by them.
#include <array>

#include "engine/core/math.h"

namespace tf {

class SceneObject;

// One garage tank's gameplay figures.
struct TankModel {
  const char* name;
  Color body;
  float speed;       // metres per second at full stick
  float turn_rate;   // degrees per second at full stick
  int health;        // health bar maximum (and the health box's refill)
  float mass;        // kilograms
};

// Garage index 0..9 to its tank.
inline constexpr std::array<TankModel, 10> kTankModels = {{
    {"Scout", {0.36f, 0.45f, 0.25f, 1}, 9.0f, 70, 500, 1500},
    {"Ranger", {0.45f, 0.42f, 0.30f, 1}, 9.5f, 72, 500, 1600},
    {"Viper", {0.25f, 0.35f, 0.22f, 1}, 10.5f, 80, 500, 1500},
    {"Bulwark", {0.40f, 0.40f, 0.42f, 1}, 7.5f, 55, 600, 2400},
    {"Falcon", {0.55f, 0.50f, 0.35f, 1}, 11.0f, 85, 500, 1400},
    {"Warden", {0.30f, 0.32f, 0.36f, 1}, 8.5f, 62, 650, 2200},
    {"Tempest", {0.50f, 0.30f, 0.22f, 1}, 10.0f, 75, 600, 1800},
    {"Goliath", {0.28f, 0.30f, 0.20f, 1}, 7.0f, 50, 800, 3000},
    {"Phantom", {0.18f, 0.20f, 0.24f, 1}, 11.5f, 88, 600, 1600},
    {"Titan", {0.42f, 0.36f, 0.26f, 1}, 8.0f, 60, 900, 3200},
}};

// Gives garage tank `index` its turret size (the guns mounted on the turret follow it); the
// hull, gun and running gear come with the tank's own model. The battle and the menu's garage
// shape their models alike.
void shape_tank_model(SceneObject& tank, int index);

}  // namespace tf
