#pragma once
// The menu's 3D backdrop: a floodlit hangar apron at dusk with a stage carrying the showcase
// tanks, a turntable bay beside it for the garage, and the menu camera, whose animation
// controller moves it smoothly between the two ("CamPos" 1: the garage bay, 2: the stage).
#include "engine/scene/ref.h"

namespace tf {

class World;
class SceneObject;

struct MenuBackdrop {
  SceneObject* camera = nullptr;     // MainCamera1
  SceneObject* turntable = nullptr;  // the garage bay's turning platform (tanks go on it)
  Array<Ref<SceneObject>> showcase;  // PlayerTanks
};

MenuBackdrop build_menu_backdrop(World& world);

// Where the garage bay stands, for the tanks placed on its turntable.
inline constexpr float kGarageBayX = 34;

}  // namespace tf
