/*
 * Binds one named handler to one forwarding call and keeps no state itself.
 */
#include "game/ads/extra_codeffff.h"

#include "game/ads/ad_calls.h"

namespace tf {

TF_COMPONENT_TYPE(ExtraCodeffff) { t.handler("watchvideobtnff", &ExtraCodeffff::watchvideobtnff); }

void ExtraCodeffff::watchvideobtnff() { ads::ShowVantorThanPlexadRewardedVideo(); }

}  // namespace tf
