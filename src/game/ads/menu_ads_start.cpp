/*
 * Runs its ad calls once, on the first frame, requesting before showing.
 */
#include "game/ads/menu_ads_start.h"

#include "game/ads/ad_calls.h"

namespace tf {

TF_COMPONENT_TYPE(MenuAdsStart) {}

void MenuAdsStart::on_first_frame() {
  ads::initMainMenuADs();
  ads::ShowBanner(AdPosition::TopLeft);
  ads::HideRectBanner();
}

}  // namespace tf
