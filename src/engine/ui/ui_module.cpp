#include "engine/ui/ui_module.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/core/log.h"
#include "engine/input/input_module.h"
#include "engine/scene/commands.h"
#include "engine/scene/world.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/input_field.h"

namespace tf {

UiModule::UiModule(std::unique_ptr<UiBackend> backend)
    : backend_(std::move(backend)) {
  if (!backend_) throw std::invalid_argument("the UI module needs a backend");
  // Room for a busy screen's widgets from the start: a widget shown again late in a scene (a
  // button back after a reload) then takes no allocation in the middle of play.
  widgets_.reserve(kWidgetsReserved);
  update_snapshot_.reserve(kWidgetsReserved);
}

UiModule::~UiModule() = default;

UiModule* UiModule::of(World& world) { return world.module<UiModule>(); }

void UiModule::add_widget(Widget* w) {
  // Adding a widget twice keeps a single entry, so it is updated and drawn once.
  if (std::find(widgets_.begin(), widgets_.end(), w) == widgets_.end()) widgets_.push_back(w);
  order_dirty_ = true;
}

void UiModule::remove_widget(Widget* w) {
  // Tells an update pass in progress that pointers in its snapshot may be stale.
  ++widget_removals_;
  std::erase(widgets_, w);
  // With 0 here, Widget::rect returns the last stored rectangle and asks the module for nothing.
  w->due_frame_ = 0;
  std::erase(order_, w);
  order_dirty_ = true;
}

// ---------------------------------------------------------------- canvas and layout

float UiModule::canvas_scale() const {
  const Screen& s = world_ ? world_->screen() : Screen{};
  float sx = static_cast<float>(s.width) / Screen::kVirtualWidth;
  float sy = static_cast<float>(s.height) / Screen::kVirtualHeight;
  float k = std::min(sx, sy);
  return (k > 0 ? k : 1.f) * ui_scale_;
}

void UiModule::set_ui_scale(float scale) {
  if (!std::isfinite(scale)) return;
  scale = std::clamp(scale, kMinUiScale, kMaxUiScale);
  if (scale == ui_scale_) return;
  ui_scale_ = scale;
  invalidate_layout();
}

Vec2 UiModule::canvas_size() const {
  const Screen& s = world_ ? world_->screen() : Screen{};
  float k = canvas_scale();
  return {s.width / k, s.height / k};
}

Vec2 UiModule::screen_to_canvas(Vec2 p) const {
  const Screen& s = world_ ? world_->screen() : Screen{};
  float k = canvas_scale();
  // Flips y: a touch at the top edge, where p.y equals the screen height, becomes canvas y 0.
  return {p.x / k, (static_cast<float>(s.height) - p.y) / k};
}

// A widget registered at the frame's layout point is laid out on its first query after it, from
// the widget fields as they are then.
const UiRect& Widget::rect() const {
  // Asks for a layout only if the widget is due in the module's current layout and has not had it
  // yet; otherwise the stored rectangle stands.
  if (due_frame_ != 0 && due_frame_ != layout_frame_)
    if (UiModule* ui = UiModule::of(world()); ui && ui->layout_stamp_ == due_frame_)
      return ui->rect_of(const_cast<Widget*>(this));
  return rect_;
}

const UiRect& UiModule::rect_of(Widget* w) {
  if (w->layout_frame_ == layout_stamp_) return w->rect_;
  w->layout_frame_ = layout_stamp_;  // set first: a cycle cannot recurse forever
  Vec2 size = canvas_size();
  UiRect parent{0, 0, size.x, size.y};
  float parent_scale = 1;
  const bool canvas = dynamic_cast<Canvas*>(w) != nullptr;
  if (!canvas) {
    for (SceneObject* o = w->object().parent(); o; o = o->parent()) {
      if (Widget* pw = o->get_component<Widget>()) {
        parent = rect_of(pw);
        parent_scale = pw->scale_;
        break;
      }
    }
  }
  // The scale first (a placer may read it), then again once the placer has placed it.
  w->scale_ = scale_of(*w, parent, parent_scale);
  if (Component* c = w->placer_.get(); c && c->is_active_and_enabled())
    if (auto* placer = dynamic_cast<WidgetPlacer*>(c)) {
      world_->guarded(c, "place", [&] { placer->place(*w); });
      w->scale_ = scale_of(*w, parent, parent_scale);
    }
  w->rect_ = canvas ? parent : w->layout_in(parent, w->scale_);
  return w->rect_;
}

float UiModule::scale_of(const Widget& w, const UiRect& parent, float parent_scale) const {
  float s = w.scale_in(parent, parent_scale);
  if (w.max_ui_scale > 0) s = std::min(s, w.max_ui_scale / ui_scale_);
  return s;
}

void UiModule::layout() {
  // A new stamp drops rectangles computed earlier in the frame, so changes made by updates since
  // then reach the drawing.
  invalidate_layout();
  for (Widget* w : widgets_) rect_of(w);
}

void UiModule::invalidate_layout() {
  // Raised before use, so the first layout is number 1 and 0 can mean "not due".
  ++layout_stamp_;
  for (Widget* w : widgets_) w->due_frame_ = layout_stamp_;
}

namespace {

// Drawing key: canvas sort order, then the path of sibling indices from the root, appended to
// `out`.
void append_order_key(const Widget* w, std::vector<int64_t>& out) {
  const size_t begin = out.size();
  const SceneObject* o = &w->object();
  int64_t sort = 0;
  for (; o; o = o->parent()) {
    // The walk goes upwards and overwrites, so the outermost canvas decides the sort order.
    if (auto* c = o->get_component<Canvas>()) sort = c->sort_order;
    const SceneObject* p = o->parent();
    if (!p) {
      // A root has no sibling list to search, so its own order number stands in for the index.
      out.push_back(static_cast<int64_t>(o->order()));
      break;
    }
    const auto& kids = p->children();
    out.push_back(std::find(kids.begin(), kids.end(), o) - kids.begin());
  }
  out.push_back(sort);
  // Collected from leaf to root, then turned round: child index 1 under a root of order 2 in a
  // canvas sorted 5 is pushed as 1, 2, 5 and becomes 5, 2, 1. Only this widget's part of the
  // shared buffer is reversed.
  std::reverse(out.begin() + static_cast<std::ptrdiff_t>(begin), out.end());
  // Several widgets on one object draw in component order.
  const auto& comps = w->object().components();
  for (size_t i = 0; i < comps.size(); ++i)
    if (comps[i].get() == w) out.push_back(static_cast<int64_t>(i));
}

}  // namespace

const std::vector<Widget*>& UiModule::draw_order() {
  // Rebuilt when a widget comes or goes or any object changes parent; a canvas's sort order is
  // read then. Between such changes the order is reused, so a steady frame allocates nothing
  // (objects created or destroyed elsewhere leave the relative order of widgets as it was).
  uint64_t version = world_ ? world_->reparent_version() : 0;
  if (!order_dirty_ && version == order_version_) return order_;
  keys_.clear();
  keyed_.clear();
  // Grown to twice what is needed when short: widgets shown for a moment (a marker, a caption)
  // come and go without the rebuild allocating again in a steady frame.
  const size_t n = widgets_.size();
  if (keyed_.capacity() < n) keyed_.reserve(n * 2);
  if (order_.capacity() < n) order_.reserve(n * 2);
  if (keys_.capacity() < n * 12) keys_.reserve(n * 24);
  for (Widget* w : widgets_) {
    size_t begin = keys_.size();
    append_order_key(w, keys_);
    keyed_.push_back({begin, keys_.size() - begin, w});
  }
  const int64_t* keys = keys_.data();
  std::sort(keyed_.begin(), keyed_.end(), [keys](const KeyedWidget& a, const KeyedWidget& b) {
    return std::lexicographical_compare(keys + a.begin, keys + a.begin + a.length, keys + b.begin,
                                        keys + b.begin + b.length);
  });
  order_.clear();
  for (const KeyedWidget& k : keyed_) order_.push_back(k.widget);
  order_dirty_ = false;
  order_version_ = version;
  return order_;
}

Widget* UiModule::hit_test(Vec2 p, bool* blocked) {
  if (blocked) *blocked = false;
  const auto& order = draw_order();
  for (auto it = order.rbegin(); it != order.rend(); ++it) {
    Widget* w = *it;
    // The first raycast target found under the point settles the search, whether or not anything
    // takes the pointer.
    if (!w->raycast_target || !w->rect().contains(p)) continue;
    if (blocked) *blocked = true;
    // The touch goes to the nearest widget (itself or above it) that takes the pointer.
    for (SceneObject* o = &w->object(); o; o = o->parent())
      for (const auto& comp : o->components())
        if (auto* cand = dynamic_cast<Widget*>(comp.get()); cand && cand->is_active_and_enabled() && cand->handles_pointer())
          return cand;
    // Nothing here takes the pointer, yet the target still blocks: widgets beneath it are not
    // tried, and `blocked` stays true.
    return nullptr;
  }
  return nullptr;
}

// ---------------------------------------------------------------- focus

void UiModule::set_focus(InputField* field) {
  InputField* old = focus_.get();
  if (old == field) return;
  // Switched before the old field ends its edit, so a clear_focus call for the old field finds
  // another one focused and does nothing.
  focus_ = field;
  if (old) old->end_edit();
  if (InputModule* in = world_ ? InputModule::of(*world_) : nullptr) in->set_text_input(true);
}

void UiModule::clear_focus(InputField* field) {
  // Only the field that holds the focus can give it up; a late call from another one changes
  // nothing.
  if (focus_.get() != field) return;
  focus_.reset();
  if (InputModule* in = world_ ? InputModule::of(*world_) : nullptr) in->set_text_input(false);
}

InputField* UiModule::focus() const { return focus_.get(); }

// ---------------------------------------------------------------- frame step 1

void UiModule::route_pointer(World& world) {
  InputModule* in = InputModule::of(world);
  if (!in) return;
  for (const Touch& t : in->touches()) {
    Vec2 p = screen_to_canvas(t.position);
    if (t.new_this_frame) {
      bool blocked = false;
      Widget* w = hit_test(p, &blocked);
      // A touch anywhere but on the focused field ends its edit, empty space included.
      if (InputField* f = focus_.get(); f && static_cast<Widget*>(f) != w) f->end_edit();
      // Marked even when no widget takes the touch, since a raycast target lies under it.
      if (blocked) in->set_captured(t.finger_id);
      if (w) {
        // Later drags and the release go to this widget even after the finger has left its
        // rectangle.
        captures_[t.finger_id] = w;
        world.guarded(w, "pointer_down", [&] { w->pointer_down(p); });
      }
    }
    auto it = captures_.find(t.finger_id);
    if (it == captures_.end()) continue;
    // The widget may be gone by now; the null checks below then skip its calls, while the capture
    // is still erased at the end of the touch.
    Widget* w = it->second.get();
    bool ended = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
    if (w && t.phase == TouchPhase::Moved) world.guarded(w, "pointer_drag", [&] { w->pointer_drag(p); });
    if (ended) {
      captures_.erase(it);
      if (w) {
        // A cancelled touch reports false wherever it is, so a widget can tell it from a release
        // on itself.
        bool inside = w->rect().contains(p) && t.phase == TouchPhase::Ended;
        world.guarded(w, "pointer_up", [&] { w->pointer_up(p, inside); });
      }
    }
  }
  // Forget captures of touches that vanished without an end.
  std::erase_if(captures_, [&](const auto& kv) {
    for (const Touch& t : in->touches())
      if (t.finger_id == kv.first) return false;
    return true;
  });
}

void UiModule::on_platform_events(World& world) {
  backend_->prepare();
  if (InputModule* in = InputModule::of(world); in && in->key_down("backquote")) console_open_ = !console_open_;
  // Must come before route_pointer, whose hit tests read the rectangles.
  invalidate_layout();
  route_pointer(world);
  // Updates may add or remove widgets, which would upset a loop over widgets_ itself. One added
  // during the pass is first updated in the next frame.
  update_snapshot_.assign(widgets_.begin(), widgets_.end());
  // A widget taken away during the pass (by another's update) is left out; until one is, every
  // widget of the snapshot is still there.
  const uint64_t removals = widget_removals_;
  for (Widget* w : update_snapshot_) {
    // The search compares addresses only, so a removed widget is not dereferenced. The counter
    // test spares the search in a frame without removals.
    if (widget_removals_ != removals && std::find(widgets_.begin(), widgets_.end(), w) == widgets_.end()) continue;
    world.guarded(w, "ui_update", [&] { w->ui_update(*this); });
  }
}

// ---------------------------------------------------------------- frame step 8

void UiModule::on_gui_begin(World& world) {
  gui_buttons_now_.clear();
  in_gui_ = backend_->begin(world.screen());
  if (!in_gui_) return;
  if (backend_->shows_widgets()) {
    layout();
    UiPainter p = painter();
    for (Widget* w : draw_order()) {
      if (!w->drawn) continue;
      p.local = w->scale_;
      world.guarded(w, "draw", [&] { w->draw(p); });
    }
  }
  if (console_ && console_open_) backend_->console_window(*console_, console_open_);
}

void UiModule::on_gui_end(World&) {
  if (in_gui_) backend_->end();
  in_gui_ = false;
  // Runs even when no pass opened; the list was cleared at the start, so the last pass then counts
  // as having no buttons.
  gui_buttons_last_.swap(gui_buttons_now_);
}

// ---------------------------------------------------------------- console

void UiModule::register_commands(CommandHost& console) {
  // The pointer is kept for drawing the console window, so the host must stay alive as long as the
  // module draws.
  console_ = &console;
  console.add("press", "press SEL: click the Button on the object (it must be active and interactable)",
              [](CommandHost& c, const CommandArgs& a) {
    if (a.size() != 2) return CommandResult::fail("usage: press SEL");
    std::string error;
    SceneObject* o = c.object_arg(a[1], error);
    if (!o) return CommandResult::fail(error);
    Button* b = o->get_component<Button>();
    if (!b) return CommandResult::fail("press: no Button on " + o->path());
    if (!b->is_active_and_enabled()) return CommandResult::fail("press: the Button on " + o->path() + " is not active");
    if (!b->interactable) return CommandResult::fail("press: the Button on " + o->path() + " is not interactable");
    // Called without hit testing, so a widget lying over the button does not prevent the press.
    b->click();
    return CommandResult{};
  });
}

void add_ui_module(World& world, std::unique_ptr<UiBackend> backend) {
  world.add_module(std::make_unique<UiModule>(std::move(backend)));
}

}  // namespace tf
