#include "scenes/scene_list.h"

#include "engine/scene/world.h"
#include "scenes/battle/battle_scene.h"
#include "scenes/main_menu/main_menu_scene.h"

namespace tf {

void register_scenes(SceneRegistry& registry) {
  registry.add(0, "Loader", build_loader_scene);
  registry.add(1, "MainMenu", build_main_menu_scene);
  registry.add(kBattleSceneIndex, kBattleSceneName, build_battle_scene);
}

}  // namespace tf
