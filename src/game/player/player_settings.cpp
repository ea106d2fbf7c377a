/*
 * Pushes the stored settings and key bindings into the input module and the referenced controls,
 * camera rig, joystick and label. apply does the whole job, at the first frame and then from
 * on_frame whenever the settings stamp differs from the one kept in seen_. Deactivation and
 * destruction both go through restore_input, which hands the input module default keys and an
 * uninverted look.
 */
#include "game/player/player_settings.h"

#include "engine/input/input_module.h"
#include "engine/scene/world.h"
#include "engine/ui/joystick.h"
#include "game/player/camera_rig.h"
#include "game/player/desktop_controls.h"
#include "game/settings/key_bindings.h"
#include "game/settings/settings.h"

namespace tf {

TF_COMPONENT_TYPE(PlayerSettings) {
  t.field("controls", &PlayerSettings::controls);
  t.field("camera", &PlayerSettings::camera);
  t.field("joystick", &PlayerSettings::joystick);
  t.field("fps_label", &PlayerSettings::fps_label);
  t.handler("apply", &PlayerSettings::apply);
}

namespace {

using settings::Action;
using settings::Setting;

MoveKeys bound_move_keys(World& w) {
  MoveKeys keys;
  keys.up = settings::bindings(w, Action::DriveForward);
  keys.down = settings::bindings(w, Action::DriveBack);
  keys.left = settings::bindings(w, Action::TurnLeft);
  keys.right = settings::bindings(w, Action::TurnRight);
  return keys;
}

// How much wider than the stick a floating stick's landing area is.
constexpr float kFloatingArea = 1.8f;

float percent(World& w, Setting s) { return static_cast<float>(settings::get(w, s)) / 100.f; }

}  // namespace

void PlayerSettings::on_first_frame() { apply(); }

void PlayerSettings::on_frame() {
  // One comparison on a quiet frame; a change re-reads everything.
  if (settings::stamp(world()) != seen_) apply();
}

void PlayerSettings::apply() {
  World& w = world();
  // Taken before the reads, so a change made after this point shows as a newer stamp on the next
  // frame.
  seen_ = settings::stamp(w);
  if (InputModule* input = InputModule::of(w)) {
    input->set_move_keys(bound_move_keys(w));
    input->set_invert_look_y(settings::get(w, Setting::InvertLook) == 1);
  }
  if (DesktopControls* c = controls.get()) c->set_look_sensitivity(percent(w, Setting::LookSensitivity));
  if (CameraRig* rig = camera.get()) rig->FollowHull = settings::get(w, Setting::CameraFollowsHull) == 1;
  if (Joystick* stick = joystick.get()) apply_joystick(*stick);
  if (SceneObject* fps = fps_label.get()) fps->set_active(settings::get(w, Setting::ShowFps) == 1);
}

void PlayerSettings::apply_joystick(Joystick& stick) {
  // A negative radius marks the stick's own measures as not yet taken. Later calls scale from
  // these rather than from the last result, so 150 percent applied twice gives 1.5 times the size,
  // not 2.25.
  if (base_radius_ < 0) {
    base_radius_ = stick.radius;
    base_width_ = stick.size.x;
    base_height_ = stick.size.y;
  }
  float scale = percent(world(), Setting::JoystickSize);
  stick.floating = settings::get(world(), Setting::FloatingJoystick) == 1;
  // A floating stick takes a thumb landing anywhere in a wider area around its usual place.
  float area = stick.floating ? scale * kFloatingArea : scale;
  // Only the landing area widens: at 50 percent a floating stick has 0.5 of its radius but 0.5 *
  // 1.8 = 0.9 of its size.
  stick.radius = base_radius_ * scale;
  stick.size = {base_width_ * area, base_height_ * area};
  stick.dead_zone = percent(world(), Setting::JoystickDeadZone);
}

void PlayerSettings::on_deactivate() { restore_input(); }
void PlayerSettings::on_destroy() { restore_input(); }

void PlayerSettings::restore_input() {
  // Forgets the applied stamp, so the first on_frame after a reactivation runs apply again and
  // puts back what is undone here.
  seen_ = ~uint64_t{0};
  InputModule* input = InputModule::of(world());
  if (!input) return;
  input->set_move_keys(MoveKeys{});
  input->set_invert_look_y(false);
}

}  // namespace tf
