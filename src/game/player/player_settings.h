#pragma once
// PlayerSettings: the player's control settings, applied to the battle's controls at start and
// again whenever a setting or binding changes (a pause-menu settings screen shows its change at
// once): the drive keys and the inverted look (the input module), the look sensitivity
// (DesktopControls), the camera behind the hull or the turret (CameraRig), and the joystick's
// size, dead zone and floating behaviour, and the frame-rate label. The input module's own values
// come back when the battle ends.
#include "engine/scene/component.h"

namespace tf {

class CameraRig;
class DesktopControls;
class Joystick;

class PlayerSettings : public Component {
  TF_COMPONENT(PlayerSettings)
 public:
  Ref<DesktopControls> controls;
  Ref<CameraRig> camera;
  Ref<Joystick> joystick;
  // The frame-rate label (FPSCounterTank), active while the ShowFps setting is on.
  Ref<SceneObject> fps_label;

  void on_first_frame() override;
  void on_frame() override;
  void on_deactivate() override;
  void on_destroy() override;

  // Reads every setting and applies it now.
  void apply();

 private:
  void apply_joystick(Joystick& stick);
  void restore_input();

  uint64_t seen_ = ~uint64_t{0};
  // The joystick's own size and radius, which the size setting scales.
  float base_radius_ = -1;
  float base_width_ = 0, base_height_ = 0;
};

}  // namespace tf
