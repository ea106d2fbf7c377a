#pragma once
// The battle's interface: the gameplay group (joystick bottom-left, fire and weapon-switch
// buttons bottom-right, health bar, kill counter, level label, commander name, avatar and flag,
// pause button, mini-map frame), the kill-flash images, and the pause, win and fail panels with
// their buttons bound to the battle flow manager's handlers.
#include "engine/scene/ref.h"

namespace tf {

class World;
class SceneObject;
class Label;
class Slider;
class Image;
class Button;

struct BattleHud {
  SceneObject* canvas = nullptr;
  SceneObject* gameplay = nullptr;
  SceneObject* joystick = nullptr;
  SceneObject* fire_button = nullptr;
  SceneObject* switch_button = nullptr;
  SceneObject* pause_button = nullptr;
  Slider* health_bar = nullptr;
  Label* kills = nullptr;
  Label* level = nullptr;
  Label* player_name = nullptr;
  Image* minimap = nullptr;
  Array<Ref<SceneObject>> avatars;
  Array<Ref<SceneObject>> flags;
  Array<Ref<SceneObject>> kill_images;
  SceneObject* pause_panel = nullptr;
  SceneObject* win_panel = nullptr;
  SceneObject* fail_panel = nullptr;
  Label* win_kills = nullptr;
  Label* win_cash = nullptr;
  SceneObject* enemy_bars = nullptr;  // parent of the bars over enemies
};

// Builds the interface; the panels' buttons call handlers on `manager`.
BattleHud build_battle_hud(World& world, SceneObject* manager);

// Shows the battle's kill count each frame.
void attach_kill_counter(Label* label);

}  // namespace tf
