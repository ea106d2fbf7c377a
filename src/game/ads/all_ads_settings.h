#pragma once
// AllAdsSettings: the ad orchestrator as the rest of the game sees it. One lives in the loader
// scene, kept alive across scene loads, and is reached through Instance. Game code does not call
// Instance directly: it goes through the functions of ad_calls.h, which do nothing when there
// is no orchestrator (a scene opened without passing through the loader).
//
// Every operation takes at most one argument, returns at once and relies on no result; one whose
// ad is not loaded does nothing.
#include <string>

#include "engine/scene/component.h"
#include "game/ads/ad_position.h"

namespace tf {

class AllAdsSettings : public Component {
  TF_COMPONENT(AllAdsSettings)
 public:
  // The one live orchestrator; empty until one is created, and again once it is destroyed.
  static inline Ref<AllAdsSettings> Instance;

  // Requests the loader scene's ads (once per run).
  virtual void initLoadingADs();
  // Requests the main menu's ads (once per run).
  virtual void initMainMenuADs();
  // Shows / hides the standard banner.
  virtual void ShowBanner(AdPosition position);
  virtual void HideBanner();
  // Shows / hides the medium-rectangle banner.
  virtual void ShowRectBanner(AdPosition position);
  virtual void HideRectBanner();
  // Shows the interstitial.
  virtual void ShowInterstitialAd2();
  // Shows a full-screen ad, primary interstitial first (two fallback orders, one per caller).
  virtual void showInterstitialThanVantor();
  virtual void showVantorThanInterstitial();
  // Shows the splash interstitial.
  virtual void ShowInterstitialSplash();
  // Shows the primary rewarded ad.
  virtual void ShowRewardedAd();
  // Shows a rewarded video, secondary network first.
  virtual void ShowVantorThanPlexadRewardedVideo();
  // Logs an analytics event by name.
  virtual void LogEvent(std::string eventName);

  // Takes Instance when there is none; a second orchestrator removes its own object.
  void on_create() override;
  void on_destroy() override;
};

}  // namespace tf
