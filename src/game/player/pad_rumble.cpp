/*
 * Polls the player's health and the shared kill counter every frame and turns a fall in the first
 * or a rise in the second into a gamepad shake. on_first_frame takes the starting values, on_frame
 * compares against them and moves them on, and shake decides whether the pad is really driven.
 */
#include "game/player/pad_rumble.h"

#include "engine/input/input_module.h"
#include "engine/scene/world.h"
#include "game/battle/game_manager.h"
#include "game/battle/player_health.h"
#include "game/settings/settings.h"

namespace tf {

TF_COMPONENT_TYPE(PadRumble) {
  t.field("hit_low", &PadRumble::hit_low);
  t.field("hit_high", &PadRumble::hit_high);
  t.field("hit_seconds", &PadRumble::hit_seconds);
  t.field("kill_low", &PadRumble::kill_low);
  t.field("kill_high", &PadRumble::kill_high);
  t.field("kill_seconds", &PadRumble::kill_seconds);
}

void PadRumble::on_first_frame() {
  PlayerHealth* health = PlayerHealth::instance.get();
  // -1 means no health seen yet, so the first reading only sets the baseline and cannot count as a
  // hit.
  last_health_ = health ? health->CurrentHealth : -1;
  last_kills_ = GameManager::counterDM;
}

void PadRumble::on_frame() {
  if (PlayerHealth* health = PlayerHealth::instance.get()) {
    // A refill raises it: only a fall is a hit.
    if (last_health_ >= 0 && health->CurrentHealth < last_health_) {
      ++hits_;
      shake(hit_low, hit_high, hit_seconds);
    }
    last_health_ = health->CurrentHealth;
  }
  if (GameManager::counterDM > last_kills_) {
    ++kills_;
    shake(kill_low, kill_high, kill_seconds);
  }
  // Follows the counter down too: after a reset from 5 to 0, the next kill still counts.
  last_kills_ = GameManager::counterDM;
}

void PadRumble::shake(float low, float high, float seconds) {
  InputModule* input = InputModule::of(world());
  if (!input || input->connected_gamepads() == 0) return;
  if (settings::get(world(), settings::Setting::Vibration) != 1) return;
  input->rumble(low, high, seconds);
}

}  // namespace tf
