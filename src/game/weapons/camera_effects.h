#pragma once
// CameraEffects: the static entry to the registered camera shaker. Launchers and explosions
// request shakes here; the follow camera adds the shaker's ShakeMagnitude to its position.
#include "engine/core/class_statics.h"
#include "engine/core/math.h"
#include "engine/scene/ref.h"

namespace tf {

class CameraShakerTank;

class CameraEffects {
 public:
  CameraEffects() = delete;
  // The registered camera shaker; empty until one registers (the last one to register wins).
  static inline Ref<CameraShakerTank> Shaker;
  // Passes the request to Shaker; does nothing without one.
  static void Shake(const Vec3& power, const Vec3& position);
};

TF_CLASS_STATIC(Scene, CameraEffects::Shaker, {});

}  // namespace tf
