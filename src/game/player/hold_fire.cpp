#include "game/player/hold_fire.h"

#include "engine/scene/world.h"
#include "engine/ui/button.h"
#include "game/player/reload_fire_lock.h"
#include "game/settings/settings.h"
#include "game/weapons/weapon_launcher_tank.h"

namespace tf {

TF_COMPONENT_TYPE(HoldFire) {
  t.field("fire", &HoldFire::fire);
  t.field("stop", &HoldFire::stop);
  t.handler("Press", &HoldFire::Press);
  t.handler("Release", &HoldFire::Release);
}

bool HoldFire::toggle_mode() { return settings::get(world(), settings::Setting::ToggleFire) == 1; }

void HoldFire::Press() {
  if (toggle_mode()) {
    if (firing_) end();
    else start();
    return;
  }
  if (holds_++ == 0) start();
}

void HoldFire::Release() {
  if (toggle_mode() || holds_ == 0) return;
  if (--holds_ == 0) end();
}

void HoldFire::start() {
  firing_ = true;
  try_shot();
}

void HoldFire::end() {
  holds_ = 0;
  if (!firing_) return;
  firing_ = false;
  invoke_bindings(world(), stop, {}, *this);
}

void HoldFire::try_shot() {
  last_try_ = time().time;
  ++shots_tried_;
  invoke_bindings(world(), fire, {}, *this);
}

bool HoldFire::button_usable() const {
  const Button* b = get_component<Button>();
  return !b || (b->is_active_and_enabled() && b->interactable);
}

void HoldFire::on_frame() {
  if (!firing_) return;
  if (world().time().time_scale <= 0) {
    end();
    return;
  }
  if (!button_usable()) {
    // Locked (a reload): the button has lost its press and sends no release, so the firing
    // ends here without one. A key still held presses again once it is free (DesktopControls).
    holds_ = 0;
    firing_ = false;
    return;
  }
  const WeaponLauncherTank* weapon = ReloadFireLock::player_weapon();
  if (!weapon) return;
  // The launcher lets a shot go two of its periods after the last one: try no sooner, so a
  // held button costs one call per shot, not one per frame.
  const double period = 2.0 * static_cast<double>(weapon->FireRate);
  if (time().time > last_try_ + period) try_shot();
}

void HoldFire::on_deactivate() {
  holds_ = 0;
  firing_ = false;
}

}  // namespace tf
