#pragma once
// The analytics events the scenes log, by name (no parameters), through the ad orchestrator's
// LogEvent. N is a level number (1 to 11) or a garage slot (2 to 10).
//
//   event                      when
//   garage_opened              the menu's play button opens the garage
//   settings_opened            the menu's settings button, the pause panel's settings button
//   tank_N_bought              a garage purchase is stored
//   rewarded_video_completed   a rewarded video has played to its end (any scene)
//   level_N_started            the battle starts (the intro hands over, played or skipped)
//   intro_skipped              a skip button of the level intro
//   level_N_won                the win panel shows
//   level_N_failed             the fail panel shows
//   side_game_opened_NAME      a side scene opens (NAME its scene name)
#include <string>
#include <string_view>

namespace tf {

class World;
class SceneObject;

// The menu's events: its buttons and the garage's purchases.
void add_menu_analytics(World& world);
// The battle's events for level index `level` (0..10): `manager` is the battle's inactive
// manager object, which the intro activates when the battle starts.
void add_battle_analytics(World& world, SceneObject& manager, int level);
// A side scene's opening, logged at once.
void log_side_game_opened(std::string_view scene_name);

}  // namespace tf
