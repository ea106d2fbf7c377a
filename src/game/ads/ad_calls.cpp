/*
 * Looks AllAdsSettings::Instance up afresh on each call and keeps no pointer of its own, so a
 * caller can hold on to these functions across scene changes and the death of the orchestrator.
 */
#include "game/ads/ad_calls.h"

#include "game/ads/all_ads_settings.h"

namespace tf::ads {

namespace {
// Null is a normal answer here, so a new forwarding function has to test it before the call as the
// others do.
AllAdsSettings* orchestrator() { return AllAdsSettings::Instance.get(); }
}  // namespace

// True says that the component exists, not that ads can run: without ad services its show calls
// return with nothing shown.
bool available() { return orchestrator() != nullptr; }

void initLoadingADs() { if (auto* a = orchestrator()) a->initLoadingADs(); }
void initMainMenuADs() { if (auto* a = orchestrator()) a->initMainMenuADs(); }
void ShowBanner(AdPosition position) { if (auto* a = orchestrator()) a->ShowBanner(position); }
void HideBanner() { if (auto* a = orchestrator()) a->HideBanner(); }
void ShowRectBanner(AdPosition position) { if (auto* a = orchestrator()) a->ShowRectBanner(position); }
void HideRectBanner() { if (auto* a = orchestrator()) a->HideRectBanner(); }
void ShowInterstitialAd2() { if (auto* a = orchestrator()) a->ShowInterstitialAd2(); }
void showInterstitialThanVantor() { if (auto* a = orchestrator()) a->showInterstitialThanVantor(); }
void showVantorThanInterstitial() { if (auto* a = orchestrator()) a->showVantorThanInterstitial(); }
void ShowInterstitialSplash() { if (auto* a = orchestrator()) a->ShowInterstitialSplash(); }
void ShowRewardedAd() { if (auto* a = orchestrator()) a->ShowRewardedAd(); }
void ShowVantorThanPlexadRewardedVideo() { if (auto* a = orchestrator()) a->ShowVantorThanPlexadRewardedVideo(); }
void LogEvent(const std::string& eventName) { if (auto* a = orchestrator()) a->LogEvent(eventName); }

}  // namespace tf::ads
