#pragma once
// Scenery that moves, added once the battle is built: a current that flows down each river piece
// (a scrolling streak layer over the water) and, in a battle someone watches, a decoy balloon
// tethered above the enemy base, held up by a steady push and swaying at its rope's end. Neither
// touches anything the battle's outcome depends on: the current has no collider, and the balloon
// exists only when the battle is watched, on a layer that meets nothing.
namespace tf {

class World;

// The layer of the balloon's collider, which collides with no layer.
inline constexpr int kDecorLayer = 10;

void add_battle_decor(World& world);

}  // namespace tf
