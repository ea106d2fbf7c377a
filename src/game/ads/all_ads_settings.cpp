#include "game/ads/all_ads_settings.h"

#include "engine/scene/world.h"

namespace tf {

TF_COMPONENT_TYPE(AllAdsSettings) {
  t.handler("initLoadingADs", &AllAdsSettings::initLoadingADs);
  t.handler("initMainMenuADs", &AllAdsSettings::initMainMenuADs);
  t.handler("ShowBanner", &AllAdsSettings::ShowBanner);
  t.handler("HideBanner", &AllAdsSettings::HideBanner);
  t.handler("ShowRectBanner", &AllAdsSettings::ShowRectBanner);
  t.handler("HideRectBanner", &AllAdsSettings::HideRectBanner);
  t.handler("ShowInterstitialAd2", &AllAdsSettings::ShowInterstitialAd2);
  t.handler("showInterstitialThanVantor", &AllAdsSettings::showInterstitialThanVantor);
  t.handler("showVantorThanInterstitial", &AllAdsSettings::showVantorThanInterstitial);
  t.handler("ShowInterstitialSplash", &AllAdsSettings::ShowInterstitialSplash);
  t.handler("ShowRewardedAd", &AllAdsSettings::ShowRewardedAd);
  t.handler("ShowVantorThanPlexadRewardedVideo", &AllAdsSettings::ShowVantorThanPlexadRewardedVideo);
  t.handler("LogEvent", &AllAdsSettings::LogEvent);
}

void AllAdsSettings::on_create() {
  if (Instance.empty()) Instance = this;
  else if (Instance.get() != this) world().destroy(&object());
}

void AllAdsSettings::on_destroy() {
  // Instance would test empty from now on anyway; letting go keeps no handle past the world.
  if (Instance.get() == this) Instance = nullptr;
}

// No ad network is connected yet, so no ad is ever loaded and every operation does nothing.
// TODO(ads): the orchestrator with its two networks, fallbacks and reward fills these in.
void AllAdsSettings::initLoadingADs() {}
void AllAdsSettings::initMainMenuADs() {}
void AllAdsSettings::ShowBanner(AdPosition) {}
void AllAdsSettings::HideBanner() {}
void AllAdsSettings::ShowRectBanner(AdPosition) {}
void AllAdsSettings::HideRectBanner() {}
void AllAdsSettings::ShowInterstitialAd2() {}
void AllAdsSettings::showInterstitialThanVantor() {}
void AllAdsSettings::showVantorThanInterstitial() {}
void AllAdsSettings::ShowInterstitialSplash() {}
void AllAdsSettings::ShowRewardedAd() {}
void AllAdsSettings::ShowVantorThanPlexadRewardedVideo() {}
void AllAdsSettings::LogEvent(std::string) {}

}  // namespace tf
