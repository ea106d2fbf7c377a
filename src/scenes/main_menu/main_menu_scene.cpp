/*
 * Assembles the menu scene in one pass: a MenuParts value carries the world, the MainMenu
 * component, the canvas and the backdrop from step to step, and the panel builders work through
 * it.
 */
#include "scenes/main_menu/main_menu_scene.h"

#include "engine/prefs/prefs.h"
#include "engine/render/camera.h"
#include "engine/scene/world.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "game/core/identifiers.h"
#include "game/core/progress_math.h"
#include "game/menus/main_menu.h"
#include "scenes/common/ad_visibility.h"
#include "scenes/common/analytics_events.h"
#include "scenes/main_menu/menu_custom_levels.h"
#include "scenes/main_menu/menu_parts.h"

namespace tf {

void build_main_menu_scene(World& w) {
  SceneObject* menu_obj = w.create_object("MainMenu");
  MenuParts m{w, MenuUi{w, menu_obj}, menu_obj->add_component<MainMenu>(), nullptr, {}};
  // The garage builder later stands its tanks on this backdrop's turntable, so the backdrop has to
  // exist first.
  m.backdrop = build_menu_backdrop(w);
  m.menu->MainCamera1 = m.backdrop.camera;
  m.menu->PlayerTanks = m.backdrop.showcase;
  m.canvas = w.create_object("Canvas");
  m.canvas->add_component<Canvas>()->stretch();
  build_menu_sounds(m);
  build_main_panel(m);
  build_garage_panel(m);
  build_mode_panel(m);
  build_level_panels(m);
  build_settings_panel(m);
  build_coins_and_shop_panels(m);
  build_profile_panel(m);
  build_fps_and_lite_panels(m);
  // Adds its entry buttons to MainMenuPanel and ModeSelection where the menu has them, so it must
  // follow the steps that set those.
  build_custom_levels_panel(m);
  build_exit_panel(m);
  build_loading_panel(m);
  add_ad_visibility(w, menu_ad_rows());
  add_menu_analytics(w);
  build_settings_screen_panel(m);
  fit_panels_to_screen(m);
}

}  // namespace tf
