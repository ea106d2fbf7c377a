#include "scenes/scene_list.h"

#include <functional>

#include "engine/scene/world.h"
#include "game/content/game_clips.h"
#include "game/core/identifiers.h"
#include "scenes/battle/battle_scene.h"
#include "scenes/content/model_gallery.h"
#include "scenes/content/widget_gallery.h"
#include "scenes/editor/editor_scene.h"
#include "game/editor/play_test.h"
#include "scenes/game_statics.h"
#include "scenes/loader/loader_scene.h"
#include "scenes/main_menu/main_menu_scene.h"
#include "scenes/side/side_scenes.h"

namespace tf {

namespace {

// Every scene starts from the game's start values of its class-wide state.
std::function<void(World&)> fresh(void (*build)(World&)) {
  return [build](World& world) {
    reset_scene_statics();
    build(world);
  };
}

}  // namespace

void register_scenes(SceneRegistry& registry) {
  install_game_clips();
  registry.add(0, "Loader", fresh(build_loader_scene));
  registry.add(1, "MainMenu", fresh(build_main_menu_scene));
  registry.add(scenes::kBattleIndex, scenes::kBattleName, fresh(build_battle_scene));
  registry.add(editor_scene::kIndex, editor_scene::kName, fresh(build_editor_scene));
  registry.add(side_scenes::kHubIndex, side_scenes::kHubName, fresh(build_side_hub_scene));
  registry.add(side_scenes::kTowerShopIndex, side_scenes::kTowerShopName, fresh(build_tower_shop_scene));
  registry.add(side_scenes::kDialIndex, side_scenes::kDialName, fresh(build_number_dial_scene));
  registry.add(side_scenes::kRunnerIndex, side_scenes::kRunnerName, fresh(build_tile_runner_scene));
  registry.add(kModelGalleryScene, "ModelGallery", fresh(build_model_gallery));
  registry.add(kWidgetGalleryScene, "WidgetGallery", fresh(build_widget_gallery));
}

}  // namespace tf
