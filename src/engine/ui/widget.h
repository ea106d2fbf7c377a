#pragma once
// Widget: the base of every UI component. A widget lays out in its parent widget's rectangle
// (or the canvas) by anchors, pivot, position and size, in virtual canvas units (1280x720 at
// 16:9, origin top-left, y down). Widgets show and hide with their object's active flag.
//
// Layout, per axis: the anchors mark a span of the parent (anchor_min..anchor_max, 0..1); the
// rectangle is that span widened by `size`, its pivot point placed at the span's pivot point
// plus `position`. Equal anchors give a fixed-size rectangle at a point of the parent.
#include <span>
#include <string>
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/ref.h"
#include "engine/ui/ui_types.h"

namespace tf {

class UiModule;
class UiBackend;
class Texture;

// Draws in canvas units: converts to screen pixels for the backend.
struct UiPainter {
  UiBackend* backend = nullptr;
  float scale = 1;  // pixels per canvas unit
  // The drawn widget's own scale (Widget::layout_scale): text sizes, radii, roundings and line
  // widths are multiplied by it; rectangles already carry it.
  float local = 1;
  // A length in the drawn widget's units, in canvas units.
  float u(float units) const { return units * local; }
  void fill(const UiRect& r, const Color& c, float rounding = 0) const;
  void image(const UiRect& r, const Texture& t, const Color& tint, Vec2 uv0 = {0, 0}, Vec2 uv1 = {1, 1}) const;
  void text(const UiRect& r, std::string_view s, float size, const Color& c, TextAlign align) const;
  void circle(Vec2 center, float radius, const Color& c, bool filled) const;
  // A filled, outlined polygon (see UiBackend::polygon); at most 16 points.
  void polygon(std::span<const Vec2> points, const Color& fill, const Color& outline, float outline_width) const;
};

// A handler bound by name: on `component` of `target` (empty: every component of the object
// that declares it), with an optional fixed argument. Without one, sliders pass their value and
// input fields their text.
struct UiBinding {
  Ref<SceneObject> target;
  std::string component;
  std::string handler;
  std::string argument;
  bool has_argument = false;
};

// Calls a binding; `value` is passed when the binding has no fixed argument. False (and a
// warning naming `who`, the widget that calls) when nothing declares the handler.
bool invoke_binding(World& world, const UiBinding& binding, const HandlerArg& value, const Component& who);
// Calls every binding of a list in order. Handlers may rebind, destroy or reload the caller, so
// the list is copied first (into reused storage: a steady stream of taps allocates nothing).
void invoke_bindings(World& world, const std::vector<UiBinding>& list, const HandlerArg& value, const Component& who);

template <>
struct FieldTraits<UiBinding> {
  static constexpr bool settable = false;
  static std::string name() { return "binding"; }
  static std::string to_text(const UiBinding& b);
  static std::string from_text(UiBinding&, std::string_view, const FieldContext&) { return "not settable"; }
  static void copy(const UiBinding& s, UiBinding& d, const FieldContext& ctx) {
    d = s;
    d.target = remap_target(s.target.get(), ctx);
  }
};

class Widget;

// A component that places a widget just before the widget is laid out (a bar that follows a 3D
// object, say), so the placing costs nothing while no one draws or asks for the widget's rect.
class WidgetPlacer {
 public:
  virtual void place(Widget& widget) = 0;

 protected:
  ~WidgetPlacer() = default;
};

class Widget : public Component {
  TF_COMPONENT(Widget)
 public:
  Vec2 anchor_min{0.5f, 0.5f};
  Vec2 anchor_max{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 position{0, 0};
  Vec2 size{100, 100};
  // Takes the pointer: a touch on it goes no further (to the widgets below or the drag axes).
  bool raycast_target = true;
  // False: laid out and hit-tested as ever, but not drawn (controls hidden from view).
  bool drawn = true;
  // When set, this widget and its children shrink (keeping their layout) to stay inside the
  // parent's rectangle when the interface scale makes units larger: a widget at a point of its
  // parent keeps its whole box inside, (fit_size - size) / 2 clear of the parent's edges; a
  // layer over its parent (a screen laid out for the 1280x720 canvas) treats the parent as
  // fit_size units. They never grow past the parent's scale.
  Vec2 fit_size{0, 0};
  // Grows with the interface scale up to this much only (0: as much as it goes), for a piece
  // that would crowd the screen at 200% (its position from its anchor shrinks with it).
  float max_ui_scale = 0;
  // Laid out as its mirror image across the parent's vertical middle line (a left-handed
  // layout), whatever its anchors and position say; its children lay out in the mirrored place.
  bool mirrored = false;

  // Fixed-size rectangle at a point of the parent (x, y in 0..1 of the parent).
  void place(Vec2 anchor, Vec2 offset, Vec2 sz, Vec2 piv = {0.5f, 0.5f});
  // Fills the parent, inset by `inset` units on every side.
  void stretch(float inset = 0);

  // The rectangle from the last layout, in canvas units. Layout is computed when asked for: a
  // widget that was active at the frame's layout point is laid out on its first query.
  const UiRect& rect() const;
  // Lays this widget out in a parent rectangle; `scale` multiplies its size and position (the
  // scale it lays out at, see layout_scale).
  UiRect layout_in(const UiRect& parent, float scale = 1) const;
  // The scale this widget lays out and draws at inside `parent`, whose own scale is
  // `parent_scale`: that, reduced where fit_size asks.
  float scale_in(const UiRect& parent, float parent_scale) const;
  // The scale of the last layout (1 at the canvas and below it, unless a fit shrank it).
  float layout_scale() const { return scale_; }
  // The component that places this widget before each layout (it must be a WidgetPlacer);
  // it places only while active and enabled.
  void set_placer(Component* placer) { placer_ = placer; }

  // ---- what the UI module calls
  virtual void draw(const UiPainter&) {}
  virtual bool handles_pointer() const { return false; }
  virtual void pointer_down(Vec2) {}
  virtual void pointer_drag(Vec2) {}
  virtual void pointer_up(Vec2, bool /*inside*/) {}
  // Once a frame after pointer routing (frame step 1).
  virtual void ui_update(UiModule&) {}

  void on_activate() override;
  void on_deactivate() override;

 private:
  friend class UiModule;
  UiRect rect_;
  float scale_ = 1;
  uint64_t layout_frame_ = 0;
  // The layout this widget is due in (set while it is registered with the UI module).
  uint64_t due_frame_ = 0;
  Ref<Component> placer_;
};

}  // namespace tf
