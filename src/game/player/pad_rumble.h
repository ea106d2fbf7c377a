#pragma once
// PadRumble: a short shake of the gamepad when the player's tank is hit and a longer, softer one
// for each kill, while the Vibration setting is on and a pad that can shake is connected. It
// watches the player's health and the battle's kill count, so neither needs to know of it.
#include "engine/scene/component.h"

namespace tf {

class PadRumble : public Component {
  TF_COMPONENT(PadRumble)
 public:
  // Motor strengths (0..1, low and high motor) and lengths (seconds) of the two shakes.
  float hit_low = 0.6f, hit_high = 0.9f, hit_seconds = 0.18f;
  float kill_low = 0.9f, kill_high = 0.3f, kill_seconds = 0.35f;

  // Shakes asked for this battle (also without a pad), for tests.
  int hits_felt() const { return hits_; }
  int kills_felt() const { return kills_; }

  void on_first_frame() override;
  void on_frame() override;

 private:
  void shake(float low, float high, float seconds);

  int last_health_ = -1;
  int last_kills_ = 0;
  int hits_ = 0;
  int kills_ = 0;
};

}  // namespace tf
