#pragma once
// Battle state that several game folders read: the pause flag (its owner, GameManager, exposes it
// as GameManager::PauseBool) and the controls card; code below the battle folder (the weapons)
// reads them here.
#include "engine/core/class_statics.h"

namespace tf::battle_state {

// Set by pausing, going home and defeat; read by the launchers' lock-on drawing.
inline bool paused = false;

// Set while the controls card is up; the launchers draw no crosshair or target mark over it.
inline bool help_shown = false;

TF_CLASS_STATIC(Scene, battle_state::paused, false);
TF_CLASS_STATIC(Scene, battle_state::help_shown, false);

}  // namespace tf::battle_state
