/*
 * Draws the preference store's notice across the top of the screen at most once per frame, trying
 * at both the begin and end GUI hooks.
 */
#include "engine/services/store_notice.h"

#include "engine/prefs/prefs.h"
#include "engine/scene/world.h"
#include "engine/ui/gui.h"
#include "engine/ui/ui_module.h"

namespace tf {

void StoreNoticeModule::on_gui_begin(World& world) {
  drawn_ = false;
  draw(world);
}

void StoreNoticeModule::on_gui_end(World& world) { draw(world); }

void StoreNoticeModule::draw(World& world) {
  if (drawn_) return;
  auto* module = world.module<PrefsModule>();
  if (!module || module->store().notice().empty()) return;
  UiModule* ui = UiModule::of(world);
  if (!ui || !ui->in_gui_pass()) return;
  // Set only once the GUI pass is open, so a begin hook that comes too early leaves the line to
  // the end hook.
  drawn_ = true;
  const float w = static_cast<float>(world.screen().width);
  const float scale = ui->canvas_scale();
  gui::label(world, {0, 4 * scale, w, 28 * scale}, module->store().notice(), 18 * scale, {1.f, 0.85f, 0.3f, 1},
             TextAlign::UpperCenter);
}

}  // namespace tf
