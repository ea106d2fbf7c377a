#pragma once
// The ad calls the battle, the level intros and the menus make. Each forwards to
// AllAdsSettings::Instance when there is one and otherwise does nothing, without an error: a
// scene opened without the loader has no orchestrator, and the step that asks for an ad (the win
// sequence crediting cash, say) must still run to its end.
#include <string>

#include "game/ads/ad_position.h"

namespace tf::ads {

// True when an orchestrator takes the calls.
bool available();

void initLoadingADs();
void initMainMenuADs();
void ShowBanner(AdPosition position);
void HideBanner();
void ShowRectBanner(AdPosition position);
void HideRectBanner();
void ShowInterstitialAd2();
void showInterstitialThanVantor();
void showVantorThanInterstitial();
void ShowInterstitialSplash();
void ShowRewardedAd();
void ShowVantorThanPlexadRewardedVideo();
void LogEvent(const std::string& eventName);

}  // namespace tf::ads
