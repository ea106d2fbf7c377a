/*
 * Turns anchors, pivot, position and size into a rectangle in canvas units, and canvas units into
 * the pixels the backend draws in. scale_in yields the scale a widget gets inside its parent, and
 * layout_in applies such a scale to position and size. UiPainter then multiplies by pixels per
 * unit on the way to the backend. Bindings find their handler by name at the moment of the call,
 * so a missing target or handler ends in a warning and a false result. Widgets take part in layout
 * and touches only between on_activate and on_deactivate.
 */
#include "engine/ui/widget.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/scratch.h"
#include "engine/scene/world.h"
#include "engine/ui/ui_backend.h"
#include "engine/ui/ui_module.h"

namespace tf {

TF_COMPONENT_TYPE(Widget) {
  t.field("anchor_min", &Widget::anchor_min);
  t.field("anchor_max", &Widget::anchor_max);
  t.field("pivot", &Widget::pivot);
  t.field("position", &Widget::position);
  t.field("size", &Widget::size);
  t.field("raycast_target", &Widget::raycast_target);
  t.field("drawn", &Widget::drawn);
  t.field("fit_size", &Widget::fit_size);
  t.field("mirrored", &Widget::mirrored);
  t.field("max_ui_scale", &Widget::max_ui_scale);
}

namespace {
UiRect to_px(const UiRect& r, float s) { return {r.x * s, r.y * s, r.w * s, r.h * s}; }
}  // namespace

// The rectangle already carries the widget's own scale but the rounding does not: 8 units at local
// 0.5 and 2 pixels per unit give 8 pixels.
void UiPainter::fill(const UiRect& r, const Color& c, float rounding) const {
  if (backend && c.a > 0) backend->fill_rect(to_px(r, scale), c, rounding * local * scale);
}
void UiPainter::image(const UiRect& r, const Texture& t, const Color& tint, Vec2 uv0, Vec2 uv1) const {
  if (backend) backend->image(to_px(r, scale), t, tint, uv0, uv1);
}
void UiPainter::text(const UiRect& r, std::string_view s, float size, const Color& c, TextAlign align) const {
  if (backend && !s.empty()) backend->text(to_px(r, scale), s, size * local * scale, c, align);
}
void UiPainter::circle(Vec2 center, float radius, const Color& c, bool filled) const {
  if (backend) backend->circle(center * scale, radius * local * scale, c, filled);
}
void UiPainter::polygon(std::span<const Vec2> points, const Color& fill, const Color& outline, float width) const {
  constexpr size_t kMax = 16;
  // The points are converted in a fixed stack array, so a longer list is dropped whole instead of
  // overrunning it.
  if (!backend || points.size() < 3 || points.size() > kMax) return;
  Vec2 px[kMax];
  for (size_t i = 0; i < points.size(); ++i) px[i] = points[i] * scale;
  // The span views a local array and is valid only during this call.
  backend->polygon({px, points.size()}, fill, outline, width * local * scale);
}

std::string FieldTraits<UiBinding>::to_text(const UiBinding& b) {
  std::string out = field_to_text(b.target.get());
  // An empty component prints as a star, so handler Open with argument 2 ends the text as
  // ":*.Open(2)".
  out += ":" + (b.component.empty() ? std::string("*") : b.component) + "." + b.handler;
  if (b.has_argument) out += "(" + b.argument + ")";
  return out;
}

bool invoke_binding(World& world, const UiBinding& b, const HandlerArg& value, const Component& who) {
  (void)world;
  SceneObject* target = b.target.get();
  if (!target) {
    log_warning(who.describe(), ": the target of handler '", b.handler, "' is missing");
    return false;
  }
  // Declared outside the choice because arg refers to it until the call. An empty argument still
  // replaces value when has_argument is set.
  HandlerArg fixed;
  if (b.has_argument) fixed = b.argument;
  const HandlerArg& arg = b.has_argument ? fixed : value;
  if (!b.component.empty()) {
    Component* c = target->get_component(b.component);
    if (!c) {
      log_warning(who.describe(), ": no ", b.component, " on ", target->path(), " for handler '", b.handler, "'");
      return false;
    }
    return c->call_handler(b.handler, arg);
  }
  if (target->broadcast(b.handler, arg) == 0) {
    log_warning(who.describe(), ": nothing on ", target->path(), " declares handler '", b.handler, "'");
    return false;
  }
  return true;
}

void invoke_bindings(World& world, const std::vector<UiBinding>& list, const HandlerArg& value, const Component& who) {
  static ScratchLists<UiBinding> copies;  // game thread only, like all UI
  auto bindings = copies.borrow();
  *bindings = list;
  // Results are ignored, so one failed binding does not stop the rest. Bindings added by a handler
  // wait for the next call.
  for (const auto& b : *bindings) invoke_binding(world, b, value, who);
}

void Widget::place(Vec2 anchor, Vec2 offset, Vec2 sz, Vec2 piv) {
  anchor_min = anchor_max = anchor;
  position = offset;
  size = sz;
  pivot = piv;
}

void Widget::stretch(float inset) {
  anchor_min = {0, 0};
  anchor_max = {1, 1};
  pivot = {0.5f, 0.5f};
  position = {0, 0};
  // The size is added to the full parent span: an inset of 10 in a parent 200 wide leaves 180,
  // starting at 10.
  size = {-2 * inset, -2 * inset};
}

// Only size and position are scaled; the anchor span follows the parent. With a parent 1280 wide,
// anchors and pivot at 1, position -20 and size 100, x is 1160 at scale 1 and 1220 at scale 0.5.
UiRect Widget::layout_in(const UiRect& p, float scale) const {
  float ax0 = p.x + anchor_min.x * p.w, ax1 = p.x + anchor_max.x * p.w;
  float ay0 = p.y + anchor_min.y * p.h, ay1 = p.y + anchor_max.y * p.h;
  float w = (ax1 - ax0) + size.x * scale, h = (ay1 - ay0) + size.y * scale;
  float px = ax0 + (ax1 - ax0) * pivot.x + position.x * scale;
  float py = ay0 + (ay1 - ay0) * pivot.y + position.y * scale;
  float x = px - w * pivot.x;
  // The gap on the left becomes the gap on the right: x 1160 with width 100 in a 1280 parent turns
  // into 20.
  if (mirrored) x = p.x + p.w - (x - p.x) - w;
  return {x, py - h * pivot.y, w, h};
}

float Widget::scale_in(const UiRect& parent, float parent_scale) const {
  float s = parent_scale;
  if (fit_size.x <= 0 && fit_size.y <= 0) return s;
  for (int a = 0; a < 2; ++a) {
    if (fit_size[a] <= 0) continue;
    if (anchor_min[a] != anchor_max[a]) {
      // A layer over its parent: its children were laid out for a box of fit_size.
      s = std::min(s, (parent.w * (1 - a) + parent.h * a) / fit_size[a]);
      continue;
    }
    // A box at a point of the parent: the largest scale that keeps both its edges inside,
    // `fit_size - size` apart from the parent's edges in all.
    const float lo = a == 0 ? parent.x : parent.y, span = a == 0 ? parent.w : parent.h;
    const float margin = std::max(0.f, fit_size[a] - size[a]) * 0.5f;
    const float at = lo + anchor_min[a] * span;
    // Reach of the box to either side of its anchor at scale 1. In a parent 400 wide, a centred
    // box of 300 with fit_size 500 reaches 150 and has a margin of 100, so the scale is at most
    // 200 / 250 = 0.8.
    const float before = size[a] * pivot[a] - position[a], after = size[a] * (1 - pivot[a]) + position[a];
    if (before > 0) s = std::min(s, (at - lo) / (before + margin));
    if (after > 0) s = std::min(s, (lo + span - at) / (after + margin));
  }
  // An anchor on the parent's edge with the box reaching over it gives 0; the parent's scale is
  // used then, so the widget does not collapse.
  return s > 0 ? s : parent_scale;
}

void Widget::on_activate() {
  if (UiModule* ui = UiModule::of(world())) ui->add_widget(this);
}

// The module holds bare pointers, so every registration has to be undone here.
void Widget::on_deactivate() {
  if (UiModule* ui = UiModule::of(world())) ui->remove_widget(this);
}

}  // namespace tf
