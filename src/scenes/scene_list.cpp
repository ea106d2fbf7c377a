#include "scenes/scene_list.h"

#include "engine/scene/world.h"
#include "scenes/battle/battle_scene.h"
#include "scenes/main_menu/main_menu_scene.h"
#include "scenes/side/side_scenes.h"

namespace tf {

void register_scenes(SceneRegistry& registry) {
  registry.add(0, "Loader", build_loader_scene);
  registry.add(1, "MainMenu", build_main_menu_scene);
  registry.add(kBattleSceneIndex, kBattleSceneName, build_battle_scene);
  registry.add(side_scenes::kHubIndex, side_scenes::kHubName, build_side_hub_scene);
  registry.add(side_scenes::kTowerShopIndex, side_scenes::kTowerShopName, build_tower_shop_scene);
  registry.add(side_scenes::kDialIndex, side_scenes::kDialName, build_number_dial_scene);
  registry.add(side_scenes::kRunnerIndex, side_scenes::kRunnerName, build_tile_runner_scene);
}

}  // namespace tf
