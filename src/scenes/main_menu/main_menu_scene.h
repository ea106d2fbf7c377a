#pragma once
// The start-up scenes: scene 0 shows the title while it loads and hands over to scene 1 after 2
// seconds; scene 1, "MainMenu", is the menu the game is entered through (its panels, the garage,
// the profile, the level choice) over a 3D stage of showcase tanks.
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

void build_loader_scene(World& world);
void build_main_menu_scene(World& world);

}  // namespace tf
