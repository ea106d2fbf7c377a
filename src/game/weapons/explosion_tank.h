#pragma once
// ExplosionTank: on an effect template. Each time its object is activated it shakes the camera,
// plays one of its Sounds at its position and pushes every rigid body within Radius.
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/scene/component.h"

namespace tf {

class Collider;

class ExplosionTank : public Component {
  TF_COMPONENT(ExplosionTank)
 public:
  // Explosion force and radius of the push.
  int Force = 0;
  int Radius = 0;
  // One is played at random.
  Array<AudioClipPtr> Sounds;
  // Camera shake power.
  Vec3 ShakeForce{0, 5, 0};

  // Times it went off (a statistic for tests and the console).
  int times_fired() const { return fired_; }

  void on_activate() override;

 private:
  int fired_ = 0;
};

// One clip of `clips` chosen uniformly at random, or nullptr when empty.
AudioClipPtr pick_clip(World& world, const Array<AudioClipPtr>& clips);

}  // namespace tf
