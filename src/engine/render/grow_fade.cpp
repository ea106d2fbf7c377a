/*
 * Drives an object's scale and its mesh renderer's alpha from one age, which restarts on
 * activation and advances each frame until it passes the duration.
 */
#include "engine/render/grow_fade.h"

#include <algorithm>

#include "engine/render/mesh_renderer.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/world.h"

namespace tf {

TF_COMPONENT_TYPE(GrowFade) {
  t.field("start_scale", &GrowFade::start_scale);
  t.field("end_scale", &GrowFade::end_scale);
  t.field("duration", &GrowFade::duration);
  t.field("hold", &GrowFade::hold);
  t.field("start_alpha", &GrowFade::start_alpha);
  t.field("ease_out", &GrowFade::ease_out);
}

Vec3 GrowFade::scale_at(float t) const {
  float u = duration > 0 ? std::clamp(t / duration, 0.f, 1.f) : 1.f;
  // Halfway through, u = 0.5 becomes 0.75.
  if (ease_out) u = 1 - (1 - u) * (1 - u);
  return start_scale + (end_scale - start_scale) * u;
}

float GrowFade::alpha_at(float t) const {
  float u = duration > 0 ? std::clamp(t / duration, 0.f, 1.f) : 1.f;
  // The cap keeps the divisor 1 - h above zero. With hold 0.5, u = 0.75 gives half of start_alpha.
  float h = std::clamp(hold, 0.f, 0.999f);
  if (u <= h) return start_alpha;
  return start_alpha * (1 - (u - h) / (1 - h));
}

void GrowFade::on_activate() {
  age_ = 0;
  apply();
}

void GrowFade::on_frame() {
  // Tested before the age advances, so the frame that crosses the end still applies the final
  // scale and zero alpha.
  if (age_ > duration) return;
  age_ += time().delta_time;
  apply();
}

void GrowFade::apply() {
  transform().set_local_scale(scale_at(age_));
  if (auto* r = get_component<MeshRenderer>()) r->tint.a = alpha_at(age_);
}

}  // namespace tf
