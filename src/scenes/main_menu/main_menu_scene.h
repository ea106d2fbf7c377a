#pragma once
// Scene 1, "MainMenu": the menu the game is entered through (its panels, the garage, the profile,
// the level choice) over a 3D stage of showcase tanks; and the small scene link other scenes use.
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
