#pragma once
// RunnerReadout: the runner's speed in km/h and the distance it has covered in metres, in its
// labels.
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

 private:
  float metres_per_second_ = 0;  // smoothed
};

}  // namespace tf::side
