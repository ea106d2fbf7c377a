#pragma once
// AdsShowHideBannerRectF: lets buttons and animation events of any scene show or hide the two
// banners of the orchestrator by name, without code of their own. No fields, no state; each
// handler makes one or two calls through the ad call surface, in the order of its table row.
#include "engine/scene/component.h"

namespace tf {

class AdsShowHideBannerRectF : public Component {
  TF_COMPONENT(AdsShowHideBannerRectF)
 public:
  void showMMbanenr();
  void showGPbanenr();
  void hideMMbanenr();
  void hideGPbanenr();
  void showrectangle();
  void hiderectangle();
  void showMMbannerhiderectangle();
  void showGPbannerhiderectangle();
  void hideMMbannershowrectangle();
  void hideGPbannershowrectangle();
  void showMMbannershowrectangle();
  void showGPbannershowrectangle();
  void hideMMbannehiderrectangle();
  void hideGPbannehiderrectangle();
};

}  // namespace tf
