#pragma once
// ExplosionObjectTank: on an effect template. Each time its object is activated it shakes the
// camera, plays one of its Sounds and throws out Num debris objects with random offsets,
// rotations, scales and pushes.
#include "engine/audio/audio_clip.h"
#include "engine/scene/component.h"

namespace tf {

class ExplosionObjectTank : public Component {
  TF_COMPONENT(ExplosionObjectTank)
 public:
  // Per-axis bound of the random push given to each debris object.
  Vec3 Force{0};
  // Debris template, and debris objects per explosion.
  Ref<SceneObject> Prefab;
  int Num = 0;
  // Uniform scale of each debris object (its bound with RandomScale; below 1: kept).
  int Scale = 20;
  Array<AudioClipPtr> Sounds;
  // Lifetime of each debris object in seconds.
  float LifeTimeObject = 2;
  bool RandomScale = false;
  Vec3 ShakeForce{0, 5, 0};

  // Debris thrown by the last explosion.
  int last_thrown() const { return thrown_; }

  void on_activate() override;

 private:
  void throw_debris(SceneObject& tmpl);
  int thrown_ = 0;
};

}  // namespace tf
