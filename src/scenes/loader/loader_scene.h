#pragma once
// Scene 0, the loader: the game's logo and a progress bar while NewSceneLoading holds for 2 s and
// then loads the main menu in the background; and the ad orchestrator, created here and kept
// alive across scene loads.
namespace tf {

class World;

void build_loader_scene(World& world);

}  // namespace tf
