/*
 * Builds one panel of widgets and wires their events by name: a binding holds the root object, a
 * component type name and a handler name. GalleryLog has to sit on that same root, since the
 * bindings look for it there, and its handlers answer with log lines. GalleryLog also draws a
 * label and a button of its own in on_gui, outside the widget tree and its bindings.
 */
#include "scenes/content/widget_gallery.h"

#include "engine/audio/sound_source.h"
#include "engine/core/log.h"
#include "engine/scene/world.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/gui.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/joystick.h"
#include "engine/ui/label.h"
#include "engine/ui/slider.h"

namespace tf {

namespace {

// Receives the gallery's bindings and draws an immediate-mode corner.
class GalleryLog : public Component {
  TF_COMPONENT(GalleryLog)
 public:
  int presses = 0;
  void Pressed(std::string what) {
    ++presses;
    log_info("gallery: pressed ", what);
  }
  void Volume(float v) { log_info("gallery: volume ", format_float(v)); }
  void NameDone(std::string name) { log_info("gallery: name '", name, "'"); }
  void on_gui() override {
    Screen& s = world().screen();
    // Sizes are written for a 720-pixel-high screen and scaled by this factor. At 1080 it is 1.5,
    // so the label starts 450 pixels from the right edge, is 435 wide and keeps a 15-pixel margin.
    float k = s.height / 720.f;
    gui::label(world(), {s.width - 300 * k, 10 * k, 290 * k, 30 * k}, "immediate label", 20 * k, {1, 1, 0.6f, 1},
               TextAlign::UpperLeft);
    // Drawing and hit testing happen in this one call, so a click is handled on the spot. It does
    // not pass through Pressed and leaves `presses` unchanged.
    if (gui::button(world(), {s.width - 300 * k, 44 * k, 180 * k, 40 * k}, "GUI button", 20 * k))
      log_info("gallery: gui button");
  }
};

TF_COMPONENT_TYPE(GalleryLog) {
  t.field("presses", &GalleryLog::presses);
  // These strings are what the bindings in build_widget_gallery name. A rename on one side only
  // still compiles, but the event no longer finds its handler.
  t.handler("Pressed", &GalleryLog::Pressed);
  t.handler("Volume", &GalleryLog::Volume);
  t.handler("NameDone", &GalleryLog::NameDone);
}

// W cannot be deduced from the arguments, so callers write it out, as in widget<Label>(...).
template <typename W>
W* widget(World& world, const char* name, SceneObject* parent) {
  return world.create_object(name, parent)->add_component<W>();
}

}  // namespace

void build_widget_gallery(World& world) {
  SceneObject* camera = world.create_object("Main Camera");
  camera->set_tag("MainCamera");
  camera->transform().set_position({0, 1, -10});
  SceneObject* root = world.create_object("Gallery");
  root->add_component<Canvas>();
  auto* log = root->add_component<GalleryLog>();
  root->add_component<SoundSource>();

  auto* panel = widget<Panel>(world, "Panel", root);
  panel->place({0.5f, 0.5f}, {0, 0}, {640, 420});
  SceneObject* p = &panel->object();

  auto* title = widget<Label>(world, "Title", p);
  title->place({0.5f, 0}, {0, 40}, {600, 50});
  title->text = "Widgets";
  title->font_size = 40;

  auto* health = widget<Image>(world, "Health", p);
  health->place({0.5f, 0}, {0, 100}, {400, 24});
  health->color = {0.85f, 0.2f, 0.2f, 1};
  health->fill_amount = 0.6f;

  auto* volume = widget<Slider>(world, "Volume", p);
  volume->place({0.5f, 0}, {0, 160}, {400, 36});
  volume->value = 0.5f;
  volume->on_value_changed.push_back({root, "GalleryLog", "Volume", {}, false});

  auto* name = widget<InputField>(world, "Name", p);
  name->place({0.5f, 0}, {0, 230}, {400, 50});
  name->placeholder = "Commander name";
  name->character_limit = 12;
  name->on_end_edit.push_back({root, "GalleryLog", "NameDone", {}, false});

  auto* ok = widget<Button>(world, "OK", p);
  // Anchored to the panel's bottom edge, so the negative y lifts it into the panel. The two
  // buttons are 240 apart and 200 wide, which leaves a gap of 40.
  ok->place({0.5f, 1}, {-120, -60}, {200, 60});
  ok->text = "OK";
  ok->bind(root, "Pressed", "GalleryLog", "OK");
  auto* ok_label = widget<Label>(world, "Hint", &ok->object());
  ok_label->stretch();
  ok_label->place({0.5f, 1}, {0, 12}, {200, 20});
  ok_label->font_size = 14;
  ok_label->text = "press me";

  auto* off = widget<Button>(world, "Disabled", p);
  off->place({0.5f, 1}, {120, -60}, {200, 60});
  off->text = "Disabled";
  off->interactable = false;
  // Bound just as OK is, so a press that got through despite `interactable` would show up in the
  // log.
  off->bind(root, "Pressed", "GalleryLog", "Disabled");

  auto* stick = widget<Joystick>(world, "Stick", root);
  // A child of the root rather than the panel, so its fractional anchor is measured on the canvas.
  stick->place({0.12f, 0.78f}, {0, 0}, {200, 200});
  (void)log;
}

}  // namespace tf
