#pragma once
// The meshes of the game's tank designs: the ten garage tanks, light to heavy, then the enemy's
// three. Each design has its own hull, running gear, tracks, turret, turret fittings and gun, each
// with a coarse version, built once per process and shared by every tank of the design.
#include "engine/core/math.h"
#include "engine/render/mesh.h"

namespace tf {

// The turret's turning point on every tank (game code aims at it and mounts the guns on it).
inline constexpr Vec3 kTurretPivot{0, 1.1f, -0.2f};

// A tank design's meshes and where its parts sit. Shared by every tank of the design.
struct TankMeshes {
  // The detailed meshes and their coarse versions.
  MeshPtr hull, hull_low, gear, gear_low, track, track_low, turret, turret_fit, turret_fit_low, turret_low, barrel, barrel_low;
  float track_x = 1;     // centre of each track from the middle
  float gun_height = 0;  // of the barrel's breech, in the turret's frame
  float gun_z = 0;
};

// The camouflage scheme of design `design` (0..12).
int tank_camo(int design);
// The meshes of design `design` (0..12), built once per process. A world that is not drawn
// gets only the frame, with empty meshes named as the real ones.
const TankMeshes& tank_meshes(int design, bool drawn);

}  // namespace tf
