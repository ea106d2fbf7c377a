#pragma once
// MenuAdsStart: the main menu's ad calls at its start: request the menu's ads (once a run), show
// the banner at the top left and hide the medium rectangle. The stand-in menu carries it until
// the main menu proper makes these calls itself.
#include "engine/scene/component.h"

namespace tf {

class MenuAdsStart : public Component {
  TF_COMPONENT(MenuAdsStart)
 public:
  void on_first_frame() override;
};

}  // namespace tf
