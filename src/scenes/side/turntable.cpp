/*
 * Turns an object by its rate times the frame's length, so the speed holds at any frame rate.
 */
#include "scenes/side/turntable.h"

#include "engine/scene/world.h"

namespace tf::side {

TF_COMPONENT_TYPE(Turntable) { t.field("degrees_per_second", &Turntable::degrees_per_second); }

void Turntable::on_frame() { transform().rotate(kUp, degrees_per_second * time().delta_time, Space::World); }

}  // namespace tf::side
