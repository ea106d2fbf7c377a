#include "scenes/battle/auto_pause.h"

#include "engine/scene/world.h"
#include "game/battle/game_manager.h"
#include "scenes/battle/battle_scene.h"

namespace tf {

TF_COMPONENT_TYPE(AutoPause) {}

void AutoPause::on_frame() {
  bool focused = world().screen().focused;
  bool lost = was_focused_ && !focused;
  was_focused_ = focused;
  if (!lost || battle_options().autoplay) return;
  GameManager* gm = GameManager::instace.get();
  // Only a battle in play: not under a panel, not already decided.
  if (!gm || GameManager::PauseBool || gm->win_pending() || gm->defeated()) return;
  if (world().time().time_scale == 0) return;
  gm->PauseFn();
}

}  // namespace tf
