#pragma once
// The battle's interface: the gameplay group (joystick bottom-left, fire and weapon-switch
// buttons bottom-right, health bar, kill counter, level label, commander name, avatar and flag,
// pause button, mini-map frame), the kill-flash images, and the pause, win and fail panels with
// their buttons bound to the battle flow manager's handlers.
#include <string>
#include <string_view>

#include "engine/scene/ref.h"
#include "game/battle/battle_stats.h"

namespace tf {

class World;
class SceneObject;
class Label;
class Slider;
class Image;
class Button;
class Widget;
enum class WreckKind;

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
  // Beside the Parts' pieces: the objective, the controls overlay, the fire lock's overlay
  // (a reload ring and its label), the cash count-up of the win panel, the battlefield picture
  // behind the panels, and the cue layers.
  Label* objective = nullptr;
  SceneObject* help_overlay = nullptr;
  SceneObject* fire_lock = nullptr;      // carries the lock and its release
  SceneObject* reload_ring = nullptr;    // the lock's overlay objects
  SceneObject* reload_label = nullptr;
  Label* win_summary = nullptr;
  SceneObject* backdrop = nullptr;
  SceneObject* markers = nullptr;
  SceneObject* minimap_overlay = nullptr;
  Widget* captions = nullptr;              // the radio chatter's captions
};

// Builds the interface for the battle of `stored_level` (the stored level as the battle's build
// read it); the panels' buttons call handlers on `manager`.
BattleHud build_battle_hud(World& world, SceneObject* manager, int stored_level);

// Shows the battle's kill count each frame ("Kills k / n", n the win count of the stored level's
// row of the kill table; "Kills k" for a level without one).
void attach_kill_counter(Label* label, int stored_level);

// The kill tally's kind of what an enemy leaves when it dies.
KillKind kill_kind(WreckKind wreck);

// A launcher's object name for people: "HeavyCannon" -> "Heavy cannon".
std::string weapon_display_name(std::string_view object_name);

// The win panel's count-up: the cash this battle earned (none for a level past the last),
// the kills and the battle's time, written into `out`; `shown_cash` is the figure reached so far.
void format_win_summary(std::string& out, int shown_cash, int kills, double seconds);

}  // namespace tf
