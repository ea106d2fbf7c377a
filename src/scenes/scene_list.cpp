/*
 * Fills the registry with the game's scenes, each under a fixed index and name with a function
 * that builds it. Nothing is built here: the wrappers only capture the builder, and the work
 * happens when the registry's entry is called. Every entry passes through fresh(), directly or by
 * way of side_game(), so no scene inherits class-wide state from the one before.
 */
#include "scenes/scene_list.h"

#include <functional>

#include "engine/scene/world.h"
#include "game/content/game_clips.h"
#include "game/core/identifiers.h"
#include "scenes/battle/battle_scene.h"
#include "scenes/common/analytics_events.h"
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
    // The reset must come before the build, or it would wipe whatever the builder sets in that
    // state.
    reset_scene_statics();
    build(world);
  };
}

// A side scene also logs its opening for the analytics.
std::function<void(World&)> side_game(void (*build)(World&), const char* name) {
  // Only the pointer to `name` is captured, so the text must live as long as the registry entry; a
  // literal or a constant does.
  return [build, name](World& world) {
    log_side_game_opened(name);
    fresh(build)(world);
  };
}

}  // namespace

void register_scenes(SceneRegistry& registry) {
  install_game_clips();
  registry.add(0, "Loader", fresh(build_loader_scene));
  registry.add(1, "MainMenu", fresh(build_main_menu_scene));
  registry.add(scenes::kBattleIndex, scenes::kBattleName, fresh(build_battle_scene));
  registry.add(editor_scene::kIndex, editor_scene::kName, fresh(build_editor_scene));
  registry.add(side_scenes::kHubIndex, side_scenes::kHubName, side_game(build_side_hub_scene, side_scenes::kHubName));
  registry.add(side_scenes::kTowerShopIndex, side_scenes::kTowerShopName, side_game(build_tower_shop_scene, side_scenes::kTowerShopName));
  registry.add(side_scenes::kDialIndex, side_scenes::kDialName, side_game(build_number_dial_scene, side_scenes::kDialName));
  registry.add(side_scenes::kRunnerIndex, side_scenes::kRunnerName, side_game(build_tile_runner_scene, side_scenes::kRunnerName));
  registry.add(kModelGalleryScene, "ModelGallery", fresh(build_model_gallery));
  registry.add(kWidgetGalleryScene, "WidgetGallery", fresh(build_widget_gallery));
}

}  // namespace tf
