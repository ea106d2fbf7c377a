/*
 * Hands a shake to the registered shaker, or drops it without one.
 */
#include "game/weapons/camera_effects.h"

#include "game/weapons/camera_shaker_tank.h"

namespace tf {

void CameraEffects::Shake(const Vec3& power, const Vec3& position) {
  if (CameraShakerTank* shaker = Shaker.get()) shaker->Shake(power, position);
}

}  // namespace tf
