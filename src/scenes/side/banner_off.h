#pragma once
// BannerOff: hides the menu's banner ad when its scene starts. The side games draw their own
// buttons and readouts in the top-left corner, where the banner would cover them; the main menu
// shows the banner again when it starts.
#include "engine/scene/component.h"

namespace tf::side {

class BannerOff : public Component {
  TF_COMPONENT(BannerOff)
 public:
  void on_first_frame() override;
};

}  // namespace tf::side
