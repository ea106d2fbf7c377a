#include "scenes/side/runner_readout.h"

#include <cmath>
#include <algorithm>
#include <cstdio>

#include "engine/scene/world.h"
#include "engine/ui/label.h"
#include "game/side/runner.h"

namespace tf::side {

TF_COMPONENT_TYPE(RunnerReadout) {
  t.field("runner", &RunnerReadout::runner);
  t.field("speed_label", &RunnerReadout::speed_label);
  t.field("distance_label", &RunnerReadout::distance_label);
}

void RunnerReadout::on_frame() {
  Runner* r = runner.get();
  if (!r) return;
  char text[64];
  // The car moves `speed` metres each frame: per second that is speed / frame time, smoothed over
  // about half a second so the figure reads steadily while the frame time wavers.
  float dt = time().delta_time;
  if (dt > 0) {
    float now = r->speed / dt;
    metres_per_second_ += (now - metres_per_second_) * std::min(1.f, dt * 2);
  }
  if (Label* l = speed_label.get()) {
    std::snprintf(text, sizeof text, "Speed  %.0f km/h", static_cast<double>(metres_per_second_ * 3.6f));
    l->text = text;
  }
  if (Label* l = distance_label.get()) {
    std::snprintf(text, sizeof text, "Distance  %.0f m", std::floor(static_cast<double>(r->transform().position().z)));
    l->text = text;
  }
}

}  // namespace tf::side
