#pragma once
// What fire leaves of a vehicle: one charred material for every wreck and every scorched piece of
// debris, the flames and smoke a burning hulk gives off, and the change of a live tank into its
// own burnt-out wreck where it stands.
#include "engine/render/material.h"

namespace tf {

class SceneObject;
class World;

// Burnt-out metal, shared by every wreck; its texture is painted the first time a window shows it.
const MaterialPtr& charred_material(World& world);
// Flames licking out of the hatches and the engine deck, a column of black smoke and an orange
// glow on what is near, on a tank-sized `hulk` (front along +z). Only when a window shows it.
void add_hulk_fire(World& world, SceneObject& hulk);
// Burns `tank` out: every part takes the charred material but the tracks, which only darken.
void char_tank(World& world, SceneObject& tank);

}  // namespace tf
