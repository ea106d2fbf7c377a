#pragma once
// The battle's opening: the level intro's scene content (shots flying over the level, intro
// enemy groups, the dummy base, the cinematic bars, the black flash, the touch-blocking panel,
// the skip buttons, the radio operator and her captions, the chatter and the "roger"), the HUD's
// slide-in controllers, and the CameraManager wired to all of it.
#include <vector>

#include "engine/core/math.h"

namespace tf {

class World;
class SceneObject;
class CameraManager;
struct BattleHud;
struct BattleGround;
struct LevelLayout;

// What the intro needs from the rest of the battle's build.
struct IntroInputs {
  int level = 0;                         // stored level index the scene was built for, 0..10
  const LevelLayout* layout = nullptr;
  const BattleHud* hud = nullptr;
  const BattleGround* ground = nullptr;
  SceneObject* manager = nullptr;        // the object carrying GameManager
  Vec3 spawn{0};
  Quat spawn_rot{1, 0, 0, 0};
  std::vector<SceneObject*> enemies;     // the level's enemies, as placed
  SceneObject* first_base = nullptr;     // the base the battle opens with (the intro's real base)
  bool skip = false;                     // hand over at once (--skip-intro)
};

// Builds the intro and returns its controller.
CameraManager* add_level_intro(World& world, const IntroInputs& in);

}  // namespace tf
