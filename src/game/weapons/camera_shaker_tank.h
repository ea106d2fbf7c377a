#pragma once
// CameraShakerTank: a decaying oscillation on the camera rig. A shake request replaces the
// running amplitude; each frame the amplitude loses 5 x frame time of itself and the offset
// ShakeMagnitude oscillates with cos(game time x 80). With the player's reduced camera shake on,
// the offset is a quarter as wide (the amplitude itself decays as ever).
#include <cstdint>

#include "engine/scene/component.h"

namespace tf {

class CameraShakerTank : public Component {
  TF_COMPONENT(CameraShakerTank)
 public:
  // Settings no step reads (the shake does not weaken with distance).
  float ShakeMult = 0.1f;
  float MaxDistance = 100;
  // World position of the last shake request.
  Vec3 PositionShaker{0};
  // Current shake offset, recomputed each frame; read by the follow camera.
  Vec3 ShakeMagnitude{0};

  // Replaces the running shake with amplitude `power` (stored negated).
  void Shake(const Vec3& power, const Vec3& position);
  // Current amplitude per axis.
  const Vec3& force_power() const { return forcePower; }

  void on_first_frame() override;
  void on_frame() override;
  // How much of the shake reaches the camera with reduced shake on.
  static constexpr float kReducedScale = 0.25f;

 private:
  float shake_scale();
  uint64_t seen_settings_ = 0;
  bool read_setting_ = false;
  bool reduced_ = false;
  Vec3 positionTmp{0};
  Vec3 forcePower{0};
};

}  // namespace tf
