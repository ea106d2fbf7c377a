#pragma once
// MouseLookTank: turns its object (the turret) from the horizontal drag axis "Mouse X" and
// pitches it (the barrel) from the vertical one "Mouse Y", the pitch held between minimumY and
// maximumY.
#include "engine/scene/component.h"

namespace tf {

class MouseLookTank : public Component {
  TF_COMPONENT(MouseLookTank)
 public:
  enum RotationAxes { MouseXAndY = 0, MouseX = 1, MouseY = 2 };
  // Which axes turn the object; MouseX and MouseY both only pitch.
  RotationAxes axes = MouseXAndY;
  // Degrees of yaw per unit of "Mouse X".
  float sensitivityX = 15;
  // Degrees of pitch per unit of "Mouse Y".
  float sensitivityY = 0;
  // Pitch limits in degrees.
  float minimumY = -60;
  float maximumY = 60;

  // The accumulated pitch in degrees.
  float pitch() const { return rotationY; }

  void on_first_frame() override;
  void on_frame() override;

 private:
  float rotationY = 0;
};
TF_ENUM_NAMES(MouseLookTank::RotationAxes, "MouseXAndY", "MouseX", "MouseY");

}  // namespace tf
