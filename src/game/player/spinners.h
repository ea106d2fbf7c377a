#pragma once
// Spinners for wheels, radar dishes and similar parts. Each turns its own transform every frame.
#include "engine/scene/component.h"

namespace tf {

// A wheel: turnSpeed degrees per second about the axis the selected tank's model needs
// (x for most tanks, y for tank 6, z for tank 7). The driving component switches it on and off.
class rotate : public Component {
  TF_COMPONENT(rotate)
 public:
  float turnSpeed = 150;
  void on_frame() override;
  // The own axis a wheel of this tank turns about, or nullptr for an index outside 0..9.
  static const Vec3* axis_for_tank(int tank);
};

// turnSpeed degrees per second about its own x axis.
class rotate1 : public Component {
  TF_COMPONENT(rotate1)
 public:
  float turnSpeed = 150;
  void on_frame() override;
};

// turnSpeed degrees per second about its own z axis.
class rotateEnemy : public Component {
  TF_COMPONENT(rotateEnemy)
 public:
  float turnSpeed = 150;
  void on_frame() override;
};

// One degree per frame about the world z axis, whatever the frame time; turnSpeed is unused.
class TowerRotation : public Component {
  TF_COMPONENT(TowerRotation)
 public:
  float turnSpeed = 1;
  void on_frame() override;
};

// One degree per frame about the world x axis, whatever the frame time; turnSpeed is unused.
class TowerRotation1 : public Component {
  TF_COMPONENT(TowerRotation1)
 public:
  float turnSpeed = 1;
  void on_frame() override;
};

}  // namespace tf
