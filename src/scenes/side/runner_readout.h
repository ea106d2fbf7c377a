#pragma once
// RunnerReadout: the runner's speed and the distance it has covered, in its label.
#include "engine/scene/component.h"

namespace tf {
class Label;
class Runner;
}

namespace tf::side {

class RunnerReadout : public Component {
  TF_COMPONENT(RunnerReadout)
 public:
  Ref<Runner> runner;
  Ref<Label> speed_label;
  Ref<Label> distance_label;
  void on_frame() override;
};

}  // namespace tf::side
