#pragma once
// The game's class-wide state (flags, counters and instance handles that game classes keep in
// statics) set back to its start values. Every scene load starts from it, and so does every test.
namespace tf {

// Everything a battle or menu leaves behind: signals, counters, pause, the instance handles of
// managers, posts, sight rays and pools, the bot's result flag. What outlives a scene load stays:
// the player's choice of tank (as the menus make it) and the handle of the ad orchestrator.
void reset_scene_statics();
// reset_scene_statics() and what outlives scene loads too: a fresh start, as a new process has.
void reset_game_statics();

}  // namespace tf
