/*
 * Maps a pointer's x across the rectangle to a value, and the value back to a handle position.
 * Presses and drags go through set_value, which limits the value and calls the handlers; draw
 * reads the result through normalized.
 */
#include "engine/ui/slider.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/world.h"

namespace tf {

TF_COMPONENT_TYPE(Slider) {
  t.inherit<Widget>();
  t.field("value", &Slider::value);
  t.field("min_value", &Slider::min_value);
  t.field("max_value", &Slider::max_value);
  t.field("whole_numbers", &Slider::whole_numbers);
  t.field("interactable", &Slider::interactable);
  t.field("ticks", &Slider::ticks);
  t.field("on_value_changed", &Slider::on_value_changed);
  t.handler("SetValue", &Slider::SetValue);
}

void Slider::set_value(float v) {
  // Sorted because std::clamp needs lo <= hi, and the limits may be given in reverse.
  float lo = std::min(min_value, max_value), hi = std::max(min_value, max_value);
  if (!std::isfinite(v)) return;
  v = std::clamp(v, lo, hi);
  if (whole_numbers) v = std::round(v);
  // Dragging within one whole step stays silent: on 0..10, 3.3 and then 3.4 both round to 3, so
  // handlers run once.
  if (v == value) return;
  value = v;
  invoke_bindings(world(), on_value_changed, HandlerArg(value), *this);
}

float Slider::normalized() const {
  // A reversed range works too: from 10 to 0, value 7.5 gives -2.5 / -10 = 0.25.
  float span = max_value - min_value;
  return span == 0 ? 0.f : std::clamp((value - min_value) / span, 0.f, 1.f);
}

void Slider::pointer_drag(Vec2 p) {
  if (!interactable) return;
  UiRect r = rect();
  float t = r.w > 0 ? std::clamp((p.x - r.x) / r.w, 0.f, 1.f) : 0.f;
  set_value(min_value + t * (max_value - min_value));
}

void Slider::draw(const UiPainter& p) {
  UiRect r = rect();
  UiRect track{r.x, r.y + r.h * 0.35f, r.w, r.h * 0.3f};
  if (outline_color.a > 0) {
    const float o = std::max(1.f, track.h * 0.25f);
    p.fill({track.x - o, track.y - o, track.w + 2 * o, track.h + 2 * o}, outline_color, 0);
  }
  p.fill(track, background_color, track.h * 0.5f);
  p.fill({track.x, track.y, track.w * normalized(), track.h}, fill_color, track.h * 0.5f);
  // Marks only inner divisions: 4 ticks draw 3 lines, and more than 100 draw none.
  for (int i = 1; i < ticks && ticks <= 100; ++i) {
    const float x = track.x + track.w * static_cast<float>(i) / static_cast<float>(ticks);
    p.fill({x - 0.5f, track.y, 1, track.h}, {0.02f, 0.02f, 0.03f, 0.85f}, 0);
  }
  Color h = handle_color;
  if (!interactable) h.a *= 0.5f;
  p.circle({r.x + r.w * normalized(), r.y + r.h * 0.5f}, r.h * 0.45f, h, true);
}

}  // namespace tf
