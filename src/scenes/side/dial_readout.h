#pragma once
// DialReadout: shows in its label the number each turn of a dial announces, for as long as it
// exists (its subscription ends with it), and draws the digits on the dial's markers.
#include <string>

#include "engine/scene/component.h"

namespace tf {
class Label;
class Rotatefff;
}

namespace tf::side {

class DialReadout : public Component {
  TF_COMPONENT(DialReadout)
 public:
  Ref<Label> label;
  // The dial whose markers get digits ("Marker0".."Marker9" below its object).
  Ref<Rotatefff> dial;
  // Announcements received so far, and the last one.
  int announcements = 0;
  int last_number = -1;
  std::string last_name;

  void on_create() override;
  void on_destroy() override;
  void on_gui() override;

 private:
  void announce(const std::string& name, int number);
  uint64_t subscription_ = 0;
  // The dial's markers, found once.
  Array<Ref<SceneObject>> markers_;
  Ref<Rotatefff> markers_of_;
};

}  // namespace tf::side
