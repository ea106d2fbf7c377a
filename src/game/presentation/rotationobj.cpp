/*
 * Turns the object about one of its own axes by speed times the frame time: 90 degrees per second
 * over a 0.02 s frame gives 1.8 degrees.
 */
#include "game/presentation/rotationobj.h"

#include "engine/scene/world.h"
#include "engine/scene/transform.h"
#include "engine/time/time.h"

namespace tf {

TF_COMPONENT_TYPE(Rotationobj) {
  t.field("speed", &Rotationobj::speed);
  t.field("axis", &Rotationobj::axis);
}

void Rotationobj::on_frame() {
  static const Vec3 kAxes[] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  int a = axis >= X && axis <= Z ? axis : Y;  // a bad stored value turns about y
  transform().rotate(kAxes[a], speed * time().delta_time, Space::Self);
}

}  // namespace tf
