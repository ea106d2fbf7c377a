/*
 * Compares the input module's device change count and the settings stamp with the values last
 * seen, and does work only when one differs. A new device switches the touch widgets' drawing;
 * either change rewrites the card.
 */
#include "game/player/device_controls_view.h"

#include "engine/input/input_module.h"
#include "engine/scene/world.h"
#include "engine/ui/label.h"
#include "game/settings/control_hints.h"
#include "game/settings/settings.h"

namespace tf {

TF_COMPONENT_TYPE(DeviceControlsView) {
  t.field("touch_controls", &DeviceControlsView::touch_controls);
  t.field("card_lines", &DeviceControlsView::card_lines);
}

namespace {

void set_drawn(SceneObject& o, bool on) {
  for (const auto& c : o.components())
    if (auto* w = dynamic_cast<Widget*>(c.get())) w->drawn = on;
  for (SceneObject* child : o.children()) set_drawn(*child, on);
}

}  // namespace

void DeviceControlsView::on_first_frame() {
  // Resets both marks to a nothing-seen value, so the first pass that finds an input module
  // refreshes widgets and card.
  device_seen_ = settings_seen_ = ~uint64_t{0};
  on_frame();
}

void DeviceControlsView::on_frame() {
  InputModule* input = InputModule::of(world());
  if (!input) return;
  const uint64_t stamp = settings::stamp(world());
  if (input->device_changes() == device_seen_ && stamp == settings_seen_) return;
  // Taken before device_seen_ is overwritten; afterwards the two would compare equal and the touch
  // controls would never switch.
  const bool device_moved = input->device_changes() != device_seen_;
  device_seen_ = input->device_changes();
  settings_seen_ = stamp;
  if (device_moved) show_touch(input->last_device() == InputDevice::Touch);
  write_card();
}

void DeviceControlsView::show_touch(bool on) {
  touch_shown_ = on;
  for (const Ref<SceneObject>& r : touch_controls)
    if (SceneObject* o = r.get()) set_drawn(*o, on);
}

void DeviceControlsView::write_card() {
  auto lines = settings::controls_card(world(), settings::hint_device(world()));
  // Stops at the shorter list: with 5 lines and 7 labels, the last two labels keep their text.
  for (size_t i = 0; i < lines.size() && i < card_lines.size(); ++i)
    if (Label* l = card_lines[static_cast<long long>(i)].get()) l->text = lines[i];
}

}  // namespace tf
