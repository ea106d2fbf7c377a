/*
 * Switches the fire button and its two overlay objects together, in opposite directions. The
 * locking component registers itself in a static reference when created, and the releasing one
 * reaches the button and overlays through it, so the release does nothing while no lock exists.
 */
#include "game/player/fire_loading_code_f.h"

#include "engine/scene/world.h"
#include "engine/ui/button.h"

namespace tf {

namespace {

// Sets both the component's enabled state and its interactable flag, since code such as
// DesktopControls::live_button demands both. An empty holder or one without a Button is skipped.
void set_fire_button(SceneObject* holder, bool on) {
  Button* button = holder ? holder->get_component<Button>() : nullptr;
  if (!button) return;
  button->set_enabled(on);
  button->interactable = on;
}

void set_active(const Ref<SceneObject>& object, bool on) {
  if (SceneObject* o = object.get()) o->set_active(on);
}

}  // namespace

TF_COMPONENT_TYPE(FireLoadingCodeF) {
  t.static_field("instance", &FireLoadingCodeF::instance);
  t.field("showLoadingImg", &FireLoadingCodeF::showLoadingImg);
  t.field("showLoadingImgfff", &FireLoadingCodeF::showLoadingImgfff);
  t.field("showLoadingImgfffNew", &FireLoadingCodeF::showLoadingImgfffNew);
  t.handler("showLoadingFireF", &FireLoadingCodeF::showLoadingFireF);
}

TF_COMPONENT_TYPE(FiringResumeWorkF) { t.handler("showLoadingFireFinishf", &FiringResumeWorkF::showLoadingFireFinishf); }

void FireLoadingCodeF::on_create() { instance = this; }

void FireLoadingCodeF::showLoadingFireF() {
  set_fire_button(showLoadingImg.get(), false);
  set_active(showLoadingImgfffNew, true);
  set_active(showLoadingImgfff, true);
}

void FiringResumeWorkF::showLoadingFireFinishf() {
  FireLoadingCodeF* lock = FireLoadingCodeF::instance.get();
  if (!lock) return;
  set_fire_button(lock->showLoadingImg.get(), true);
  set_active(lock->showLoadingImgfffNew, false);
  set_active(lock->showLoadingImgfff, false);
}

}  // namespace tf
