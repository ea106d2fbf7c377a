/*
 * Hides the ad banner once, on the component's first frame.
 */
#include "scenes/side/banner_off.h"

#include "game/ads/ad_calls.h"

namespace tf::side {

TF_COMPONENT_TYPE(BannerOff) {}

void BannerOff::on_first_frame() { ads::HideBanner(); }

}  // namespace tf::side
