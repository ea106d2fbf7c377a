/*
 * Rewrites both labels from the runner's state every frame; without a runner they keep their last
 * text, and either label may be absent.
 */
#include "scenes/side/runner_readout.h"

#include <cmath>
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
  if (Label* l = speed_label.get()) {
    std::snprintf(text, sizeof text, "Speed  %.2f / frame", static_cast<double>(r->speed));
    l->text = text;
  }
  if (Label* l = distance_label.get()) {
    // Floored first because %.0f rounds: 12.7 shows as 12, not 13.
    std::snprintf(text, sizeof text, "Distance  %.0f m", std::floor(static_cast<double>(r->transform().position().z)));
    l->text = text;
  }
}

}  // namespace tf::side
