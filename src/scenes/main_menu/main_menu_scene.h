#pragma once
// The stand-in main menu until the menus proper exist: scene 1, "MainMenu", has one button that
// starts the battle at the stored level and one that quits, and makes the menu's ad calls.
#include "engine/scene/component.h"

namespace tf {

class World;

// Loads scene `scene` when Open runs; with `delay` > 0 it runs Open by itself after that long.
class SceneLink : public Component {
  TF_COMPONENT(SceneLink)
 public:
  int scene = 1;
  float delay = 0;
  void Open();
  void Quit();
  void on_first_frame() override;
};

void build_main_menu_scene(World& world);

}  // namespace tf
