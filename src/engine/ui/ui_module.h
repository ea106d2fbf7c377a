#pragma once
// UiModule: lays out the widgets of the active objects in the canvas (virtual 1280x720 scaled to
// the screen), routes touches to them (frame step 1, after input), draws them at the opening of
// the GUI pass (frame step 8), serves the immediate-mode GUI (ui/gui.h) during the pass, and
// shows the in-game console window (backquote key).
#include <map>
#include <memory>
#include <vector>

#include "engine/core/pooled.h"
#include "engine/scene/module.h"
#include "engine/scene/ref.h"
#include "engine/ui/gui.h"
#include "engine/ui/ui_backend.h"
#include "engine/ui/widget.h"

namespace tf {

class InputField;

class UiModule : public EngineModule {
 public:
  explicit UiModule(std::unique_ptr<UiBackend> backend);
  ~UiModule() override;
  const char* name() const override { return "ui"; }
  void on_attach(World& world) override { world_ = &world; }
  void on_platform_events(World& world) override;
  void on_gui_begin(World& world) override;
  void on_gui_end(World& world) override;
  void register_commands(CommandHost& console) override;

  static UiModule* of(World& world);

  // ---- canvas
  // Pixels per canvas unit: the canvas keeps its 16:9 units inside any window shape, times the
  // interface scale.
  float canvas_scale() const;
  // The interface scale (the player's setting, 1 to 2): every widget grows by it, since the
  // canvas has that many times fewer units; layouts made for 1280x720 keep on the screen
  // through Widget::fit_size. Takes effect at the next layout.
  void set_ui_scale(float scale);
  float ui_scale() const { return ui_scale_; }
  static constexpr float kMinUiScale = 1, kMaxUiScale = 2;
  // Canvas size in units: 1280x720 at 16:9, wider or taller otherwise, divided by the interface
  // scale.
  Vec2 canvas_size() const;
  // Screen pixels (origin bottom-left, as touches) to canvas units (origin top-left).
  Vec2 screen_to_canvas(Vec2 screen_px) const;
  // Lays out every active widget now (done before drawing).
  void layout();
  // Starts a new layout: every active widget is laid out when its rectangle is first asked for
  // (done each frame before touches), so a run that draws nothing and asks nothing lays out
  // nothing.
  void invalidate_layout();
  // The topmost widget under a canvas point that takes the pointer (a touch on a label inside a
  // button goes to the button); `blocked` says whether any raycast target is under it.
  Widget* hit_test(Vec2 canvas_point, bool* blocked = nullptr);
  // Active widgets in drawing order.
  const std::vector<Widget*>& draw_order();

  // ---- focus (input fields)
  void set_focus(InputField* field);
  void clear_focus(InputField* field);
  InputField* focus() const;

  // ---- GUI pass
  // True between the opening and closing of the GUI pass when drawing is possible.
  bool in_gui_pass() const { return in_gui_; }
  UiBackend& backend() { return *backend_; }
  UiPainter painter() const { return {backend_.get(), canvas_scale()}; }
  // Immediate GUI state: the label style and the buttons of this and the last pass.
  gui::LabelStyle& gui_label_style() { return label_style_; }
  std::vector<UiRect>& gui_buttons_now() { return gui_buttons_now_; }
  const std::vector<UiRect>& gui_buttons_last() const { return gui_buttons_last_; }
  bool console_open() const { return console_open_; }
  void set_console_open(bool open) { console_open_ = open; }

  // Widgets register while active and enabled.
  void add_widget(Widget* w);
  void remove_widget(Widget* w);

 private:
  friend class Widget;
  const UiRect& rect_of(Widget* w);
  // The scale `w` lays out at in `parent` (its fit, and its limit on the interface scale).
  float scale_of(const Widget& w, const UiRect& parent, float parent_scale) const;
  void route_pointer(World& world);

  World* world_ = nullptr;
  float ui_scale_ = 1;
  std::unique_ptr<UiBackend> backend_;
  std::vector<Widget*> widgets_;
  std::vector<Widget*> order_;
  // The drawing order is kept until a widget comes or goes or the hierarchy changes.
  uint64_t order_version_ = ~0ull;
  // Drawing keys of all widgets side by side in one buffer (reused, so a rebuild allocates nothing
  // once it has grown): each widget's key is keys_[begin, begin + length).
  struct KeyedWidget {
    size_t begin;
    size_t length;
    Widget* widget;
  };
  std::vector<int64_t> keys_;
  std::vector<KeyedWidget> keyed_;
  std::vector<Widget*> update_snapshot_;
  static constexpr size_t kWidgetsReserved = 512;
  uint64_t widget_removals_ = 0;  // widgets taken away so far
  bool order_dirty_ = true;
  uint64_t layout_stamp_ = 0;
  // finger -> widget that took it; touches come and go, so the nodes come from the pool
  std::map<int, Ref<Widget>, std::less<int>, PooledAllocator<std::pair<const int, Ref<Widget>>>> captures_;
  Ref<InputField> focus_;
  CommandHost* console_ = nullptr;
  bool console_open_ = false;
  bool in_gui_ = false;
  gui::LabelStyle label_style_;
  std::vector<UiRect> gui_buttons_now_, gui_buttons_last_;
};

// Adds the UI module, drawing through the backend that setup chose.
void add_ui_module(World& world, std::unique_ptr<UiBackend> backend);

}  // namespace tf
