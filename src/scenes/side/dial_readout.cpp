/*
 * Keeps a label in step with dial turns and paints digits over the dial's pegs. Turns arrive as
 * events, while the digits are drawn again on every GUI pass by projecting the peg positions
 * through the main camera, so they follow the wheel as it moves.
 */
#include "scenes/side/dial_readout.h"

#include "engine/render/camera.h"
#include "engine/scene/world.h"
#include "engine/ui/gui.h"
#include "engine/ui/label.h"
#include "engine/ui/ui_module.h"
#include "game/side/rotatefff.h"

namespace tf::side {

TF_COMPONENT_TYPE(DialReadout) {
  t.field("label", &DialReadout::label);
  t.field("dial", &DialReadout::dial);
  t.field("announcements", &DialReadout::announcements);
  t.field("last_number", &DialReadout::last_number);
  t.field("last_name", &DialReadout::last_name);
}

void DialReadout::on_create() {
  subscription_ = Rotatefff::Rotated.subscribe(this, [this](const std::string& name, int n) { announce(name, n); });
}

// The callback captures this, so it must not outlive the component.
void DialReadout::on_destroy() { Rotatefff::Rotated.unsubscribe(subscription_); }

void DialReadout::announce(const std::string& name, int number) {
  ++announcements;
  last_number = number;
  last_name = name;
  if (Label* l = label.get()) l->text = std::to_string(number);
}

void DialReadout::on_gui() {
  Rotatefff* d = dial.get();
  Camera* cam = Camera::main(world());
  if (!d || !cam) return;
  UiModule* ui = UiModule::of(world());
  const float k = ui ? ui->canvas_scale() : 1.f;
  const float h = static_cast<float>(world().screen().height);
  const float box = 44 * k;
  // The lookup by name is repeated only when dial refers to another object. A marker that is not
  // found keeps its slot, so index and digit still match, and is skipped below.
  if (markers_of_.get() != d) {
    markers_.clear();
    for (int i = 0; i < Rotatefff::kPositions; ++i) markers_.emplace_back(d->object().find_child("Marker" + std::to_string(i)));
    markers_of_ = d;
  }
  for (int i = 0; i < Rotatefff::kPositions; ++i) {
    SceneObject* marker = markers_[i].get();
    if (!marker) continue;
    Vec3 s = cam->world_to_screen_point(marker->transform().position());
    if (s.z <= 0) continue;
    // Screen points count y from the bottom, GUI rectangles from the top: with h = 1080, s.y = 700
    // and k = 1 the box starts at 1080 - 700 - 22 = 358.
    UiRect r{s.x - box / 2, h - s.y - box / 2, box, box};
    // Dark digits on the brass pegs, white on the red start peg.
    const Color ink = i == 0 ? Color{1, 1, 1, 1} : Color{0.22f, 0.14f, 0.06f, 1};
    gui::label(world(), r, std::to_string(i), 30 * k, ink, TextAlign::MiddleCenter);
  }
}

}  // namespace tf::side
