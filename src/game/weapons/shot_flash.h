#pragma once
// What a shot does at the gun beside its particles: the flash's light flares and dies away, and
// the gun kicks back and returns. For the eye only: in a world nobody sees, neither moves
// anything (the turret's kick would move the launchers on it).
#include "engine/scene/component.h"

namespace tf {

// On a muzzle-flash template. Each time a copy goes off, its light starts at its full intensity
// and falls to nothing in LightSeconds, and the gun it was fired from (the nearest GunRecoil
// above it) kicks back Recoil metres.
class ShotFlash : public Component {
  TF_COMPONENT(ShotFlash)
 public:
  float LightSeconds = 0.1f;
  float Recoil = 0;

  void on_create() override;
  void on_activate() override;
  void on_frame() override;

 private:
  void kick();
  float peak_ = 0, age_ = 0;
  bool kicked_ = false;
};

// On a turret: kicked by a shot, it jumps back along its own forward and eases home in
// ReturnSeconds. Idle (disabled) between shots; the largest kick of the moment wins.
class GunRecoil : public Component {
  TF_COMPONENT(GunRecoil)
 public:
  float ReturnSeconds = 0.3f;

  void Kick(float distance);
  // How far back it is now, metres.
  float offset() const { return offset_; }

  void on_frame() override;

 private:
  Vec3 rest_{0};
  float kick_ = 0, offset_ = 0, age_ = 0;
  bool rest_known_ = false;
};

}  // namespace tf
