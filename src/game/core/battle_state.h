#pragma once
// Battle state that several game folders read: the pause flag. Its owner, GameManager, exposes it
// as GameManager::PauseBool; code below the battle folder (the weapons) reads it here.
namespace tf::battle_state {

// Set by pausing, going home and defeat; read by the launchers' lock-on drawing.
inline bool paused = false;

}  // namespace tf::battle_state
