#pragma once
// Scene 1, "MainMenu": the menu the game is entered through (its panels, the garage, the profile,
// the level choice) over a 3D stage of showcase tanks.

namespace tf {

class World;

// Builds the menu into `world`: the backdrop, the sounds, then one step per panel.
void build_main_menu_scene(World& world);

}  // namespace tf
