#include "game/weapons/shot_flash.h"

#include <algorithm>

#include "engine/render/light.h"
#include "engine/render/render_module.h"
#include "engine/scene/world.h"

namespace tf {

TF_COMPONENT_TYPE(ShotFlash) {
  t.field("LightSeconds", &ShotFlash::LightSeconds);
  t.field("Recoil", &ShotFlash::Recoil);
}

TF_COMPONENT_TYPE(GunRecoil) {
  t.field("ReturnSeconds", &GunRecoil::ReturnSeconds);
  t.handler("Kick", &GunRecoil::Kick);
}

void ShotFlash::on_create() {
  if (Light* light = get_component<Light>()) peak_ = light->intensity;
  // Nobody sees the flash nor the kick without a window.
  if (!RenderModule::drawn(world())) set_enabled(false);
}

void ShotFlash::on_activate() {
  age_ = 0;
  kicked_ = false;
  if (Light* light = get_component<Light>()) light->intensity = peak_;
}

void ShotFlash::on_frame() {
  // The launcher parents its flash to the gun after it is out: the kick looks for it a frame on.
  if (!kicked_) kick();
  age_ += time().delta_time;
  if (Light* light = get_component<Light>()) {
    float left = LightSeconds > 0 ? std::max(0.f, 1 - age_ / LightSeconds) : 0.f;
    light->intensity = peak_ * left * left;  // a flare that drops off fast
  }
}

void ShotFlash::kick() {
  kicked_ = true;
  if (Recoil <= 0) return;
  for (SceneObject* o = object().parent(); o; o = o->parent()) {
    if (auto* gun = o->get_component<GunRecoil>()) {
      gun->Kick(Recoil);
      return;
    }
  }
}

void GunRecoil::Kick(float distance) {
  if (distance <= 0) return;
  if (!rest_known_) {
    rest_ = transform().local_position();
    rest_known_ = true;
  }
  if (distance >= offset_) {
    kick_ = distance;
    age_ = 0;
  }
  set_enabled(true);
}

void GunRecoil::on_frame() {
  age_ += time().delta_time;
  float u = ReturnSeconds > 0 ? std::min(1.f, age_ / ReturnSeconds) : 1.f;
  offset_ = kick_ * (1 - u) * (1 - u);
  Transform& t = transform();
  t.set_local_position(rest_ - t.local_rotation() * Vec3(0, 0, offset_));
  if (u < 1) return;
  offset_ = 0;
  set_enabled(false);
}

}  // namespace tf
