/*
 * Turns a touch offset or the input module's move vector, whichever is longer, into two axis
 * values and the press and release calls. Pointer calls just store the raw offset in touch_;
 * ui_update then shapes the winner, so handlers and draw see the same values, and the knob follows
 * keys too.
 */
#include "engine/ui/joystick.h"

#include <algorithm>
#include <cmath>

#include "engine/input/input_module.h"
#include "engine/scene/world.h"

namespace tf {

TF_COMPONENT_TYPE(Joystick) {
  t.inherit<Widget>();
  t.field("dead_zone", &Joystick::dead_zone);
  t.field("radius", &Joystick::radius);
  t.field("floating", &Joystick::floating);
  t.field("on_press", &Joystick::on_press);
  t.field("on_release", &Joystick::on_release);
  t.field("horizontal", &Joystick::horizontal);
  t.field("vertical", &Joystick::vertical);
}

Vec2 Joystick::shape(Vec2 raw) const {
  // Tested before the clamps, since NaN would pass through them into the outputs.
  if (!std::isfinite(raw.x) || !std::isfinite(raw.y)) return Vec2(0);
  raw = {std::clamp(raw.x, -1.f, 1.f), std::clamp(raw.y, -1.f, 1.f)};
  float m = glm::length(raw);
  float dz = std::clamp(dead_zone, 0.f, 0.95f);
  if (m <= dz || m <= 0) return Vec2(0);
  // Past full throw (a keyboard diagonal) the value stays as given; below it, rescale so the
  // edge of the dead zone reads 0 and the rim reads 1.
  float rim = std::min(m, 1.f);
  // With a dead zone of 0.1, raw (0.55, 0) gives 0.45 / 0.9 = 0.5, while (1, 1) has rim 1 and
  // stays (1, 1).
  Vec2 v = raw * (((rim - dz) / (1 - dz)) / rim);
  return {std::clamp(v.x, -1.f, 1.f), std::clamp(v.y, -1.f, 1.f)};
}

void Joystick::pointer_drag(Vec2 p) {
  Vec2 d = (p - centre()) / std::max(1.f, radius * layout_scale());
  // Canvas y runs down; the stick's vertical runs up.
  d.y = -d.y;
  float m = glm::length(d);
  if (m > 1) d /= m;
  touch_ = d;
}

void Joystick::ui_update(UiModule&) {
  Vec2 raw = touch_;
  if (InputModule* in = InputModule::of(world())) {
    Vec2 other = in->move_vector();
    if (glm::length(other) > glm::length(raw)) raw = other;
  }
  Vec2 v = shape(raw);
  horizontal = v.x;
  vertical = v.y;
  // A finger resting inside the dead zone still counts as held.
  set_held(touched_ || v != Vec2(0));
}

void Joystick::set_held(bool held) {
  if (held == held_) return;
  held_ = held;
  invoke_bindings(world(), held ? on_press : on_release, {}, *this);
}

// Clears held_ directly, so hiding a held stick calls no on_release.
void Joystick::on_deactivate() {
  touch_ = Vec2(0);
  touched_ = false;
  held_ = false;
  horizontal = vertical = 0;
  Widget::on_deactivate();
}

void Joystick::draw(const UiPainter& p) {
  Vec2 c = centre();
  p.circle(c, radius, base_color, true);
  p.circle(c + Vec2(horizontal, -vertical) * p.u(radius), radius * 0.4f, knob_color, true);
}

}  // namespace tf
