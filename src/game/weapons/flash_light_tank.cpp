/*
 * Remembers the light's intensity at creation, restores it on activation and lowers it each frame.
 */
#include "game/weapons/flash_light_tank.h"

#include "engine/render/light.h"
#include "engine/scene/world.h"

namespace tf {

TF_COMPONENT_TYPE(FlashLightTank) { t.field("LightMult", &FlashLightTank::LightMult); }

void FlashLightTank::on_create() {
  if (Light* light = get_component<Light>()) start_intensity_ = light->intensity;
  created_ = true;
}

void FlashLightTank::on_activate() {
  // Before on_create the stored intensity is still 0, and restoring it would turn the light dark.
  if (!created_) return;
  if (Light* light = get_component<Light>()) light->intensity = start_intensity_;
}

void FlashLightTank::on_frame() {
  if (Light* light = get_component<Light>()) light->intensity -= LightMult * time().delta_time;
}

}  // namespace tf
