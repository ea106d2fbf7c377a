#pragma once
// The main menu scene is built in named steps over this one set of references; each step adds
// one part (the backdrop, the sounds, one panel) and fills the menu component's fields for it.
#include "scenes/main_menu/menu_backdrop.h"
#include "scenes/main_menu/menu_ui.h"

namespace tf {

class MainMenu;

struct MenuParts {
  World& w;
  MenuUi ui;
  MainMenu* menu = nullptr;
  SceneObject* canvas = nullptr;
  MenuBackdrop backdrop;
  MenuButton* all_settings = nullptr;  // the settings panel's way to the full settings screen
};

void build_menu_sounds(MenuParts& m);
void build_main_panel(MenuParts& m);
void build_garage_panel(MenuParts& m);
void build_mode_panel(MenuParts& m);
void build_level_panels(MenuParts& m);
void build_settings_panel(MenuParts& m);
// The full settings screen, opened from the settings panel and returning to it.
void build_settings_screen_panel(MenuParts& m);
// Full-screen panels laid out for the 1280x720 canvas shrink to fit it at a large interface scale.
void fit_panels_to_screen(MenuParts& m);
void build_loading_panel(MenuParts& m);
void build_exit_panel(MenuParts& m);
void build_coins_and_shop_panels(MenuParts& m);
void build_profile_panel(MenuParts& m);
void build_fps_and_lite_panels(MenuParts& m);

// The level groups of the mode and level panels: levels first..last (0-based) of a theme.
struct LevelGroup {
  const char* name;   // "Jungle"
  int first, last;
};
inline constexpr LevelGroup kLevelGroups[] = {{"Jungle", 0, 3}, {"City", 4, 7}, {"Desert", 8, 10}};
// The group a level (0..10) belongs to.
inline const LevelGroup& level_group_of(int level) { return kLevelGroups[level <= 3 ? 0 : level <= 7 ? 1 : 2]; }

}  // namespace tf
