#pragma once
// The "Editor" scene: make a level from a theme or open a built-in one (as a copy) or one of the
// player's own, lay it out over the terrain the battle builds, see every check at its object,
// try it in a battle and save it.
namespace tf {

class World;

// Builds the editor; it picks up the level being edited when it comes back from a play-test.
void build_editor_scene(World& world);

}  // namespace tf
