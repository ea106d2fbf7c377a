#pragma once
// AllAdsSettings: the ad orchestrator. One lives in the loader scene, kept alive across scene
// loads, and is reached through Instance; game code calls it through ad_calls.h, which does
// nothing when there is none (a scene opened without passing through the loader).
//
// It starts the primary ad network and analytics when created, requests the loader's ads before
// its first frame and the main menu's when the menu asks (each once a run), shows and hides
// banners, shows interstitials and rewarded videos with a fallback between the two networks, and
// grants 100 cash for a rewarded video finished in the main menu.
//
// Threads: the networks call back on their own threads. A call-back writes its log line at once
// and hands every state change (flags, cash, ad objects) to the main thread through the ad
// services' queue, which runs at the start of each frame; a call-back never touches this
// component itself, so one that arrives after it is gone does nothing.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/class_statics.h"
#include "engine/platform/ad_network.h"
#include "engine/platform/analytics.h"
#include "engine/platform/video_network.h"
#include "engine/scene/component.h"
#include "game/ads/ad_position.h"

namespace tf {

// What a rewarded video watched to its end pays in the main menu.
inline constexpr int kRewardedVideoCash = 100;

struct AdsRelay;
class AdServices;

class AllAdsSettings : public Component {
  TF_COMPONENT(AllAdsSettings)
 public:
  // The one live orchestrator; empty until one is created, and again once it is destroyed.
  static inline Ref<AllAdsSettings> Instance;
  // Not used by any code.
  static inline bool showpopuponce = false;
  static inline bool initadsonce = false;

  // ---- settings
  bool isShowLogs = false;  // write the diagnostic log lines
  bool isTestAds = false;   // set at creation: whether this is a debug build
  bool initOnceAds = false;       // not used by any code
  bool showsplashadonce = false;  // not used by any code
  // The primary network's application id, the five ad unit ids and the video network's game id.
  std::string appId;
  std::string BannerAdUnitId;
  std::string RectBannerAdUnitId;
  std::string interstitialAdUnitId;
  std::string interstitialAdUnitIdSplash;
  std::string rewardedAdUnitId;
  std::string vantorId;
  AdPosition bannerAdPosition = AdPosition::TopLeft;
  AdPosition RectBannerAdPosition = AdPosition::BottomLeft;
  // Follow the last load result of their banner.
  bool isBannerAdLoaded = false;
  bool isRectBannerAdLoaded = false;

  AllAdsSettings();
  ~AllAdsSettings() override;

  // ---- the call surface (virtual: tests stand in for the orchestrator)
  // Requests the loader scene's ads (once per run).
  virtual void initLoadingADs();
  // Requests the main menu's ads and starts the video network (once per run).
  virtual void initMainMenuADs();
  // Shows the standard banner at the position if it has loaded / hides it.
  virtual void ShowBanner(AdPosition position);
  virtual void HideBanner();
  // Shows the medium-rectangle banner at the position if it has loaded / hides it.
  virtual void ShowRectBanner(AdPosition position);
  virtual void HideRectBanner();
  // Shows the interstitial if it has loaded.
  virtual void ShowInterstitialAd2();
  // Show a full-screen ad, the primary interstitial first, else the video network's "video".
  virtual void showInterstitialThanVantor();
  virtual void showVantorThanInterstitial();
  // Shows the splash interstitial if it has loaded.
  virtual void ShowInterstitialSplash();
  // Shows the primary rewarded ad if it has loaded.
  virtual void ShowRewardedAd();
  // Shows a rewarded video: the video network's first (when ready and online), else the primary.
  virtual void ShowVantorThanPlexadRewardedVideo();
  // Logs an analytics event by name.
  virtual void LogEvent(std::string eventName);

  // ---- requests (called by the two request steps and the reloads)
  void RequestBannerAd(AdPosition position);
  void RequestRectBannerAd(AdPosition position);
  void RequestInterstitialAd2();
  void RequestSplashInterstitialAd();
  void RequestRewardedAd();
  // Starts the analytics dependency check; its result switches collection on.
  void LumenoInitilization();
  // 100 cash in the main menu (saturating), once per finished show; nothing elsewhere.
  void GrantReward();

  // ---- primary call-backs, main-thread part (the log line was written where they arrived)
  void OnBannerAdLoaded();
  void OnBannerAdFailedToLoad();
  void OnRectBannerAdLoaded();
  void OnRectBannerAdFailedToLoad();
  void OnInterstitialAdClosed();
  void onRewardedAdClosed(uint64_t serial);
  void onUserEarnedReward(uint64_t serial);

  // ---- hooks
  // Takes Instance, keeps the object alive, starts the primary network and analytics. A later
  // orchestrator removes its own object and does nothing else.
  void on_create() override;
  // Lowers quality on small devices, then requests the loader's ads.
  void on_first_frame() override;
  // Mirrors isShowLogs for the call-back threads; lets go of finished rewarded objects.
  void on_frame() override;
  void on_destroy() override;

  // ---- state, for tests and the console
  bool rewarded_video_ready() const { return rewardedVantorBool; }
  bool interstitial_video_ready() const { return interstitialVantorBool; }
  DependencyStatus dependency_status() const { return dependencyStatus; }
  bool loading_ads_requested() const { return requestingLoadingAdsOnce; }
  bool main_menu_ads_requested() const { return requestingMainMenuAdsOnce; }
  // Rewarded objects replaced while their show still reports.
  size_t retired_rewarded() const { return retired_.size(); }

 private:
  friend struct AdsRelay;
  // An ad object and the serial its call-backs carry (0: none).
  struct Slot {
    std::unique_ptr<PrimaryAd> ad;
    uint64_t serial = 0;
    explicit operator bool() const { return ad != nullptr; }
  };
  enum class SlotKind { Banner, Rect, Interstitial, Splash, Rewarded };
  Slot make_ad(SlotKind kind, AdFormat format, const std::string& unit, AdPosition position);
  void show_logs_changed();
  // A video network show ended (completed_event: by its completion call-back, else it failed).
  void video_show_ended(const std::string& placement, VideoShowState state, bool completed_event);
  void release_finished_rewarded();
  bool duplicate() const;

  bool interstitialVantorBool = false;  // the video network's "video" is ready
  bool rewardedVantorBool = false;      // the video network's "rewardedVideo" is ready
  DependencyStatus dependencyStatus = DependencyStatus::UnavailableOther;
  Slot bannerView;
  Slot RectBannerView;
  Slot interstitial;
  Slot interstitialSplash;
  Slot rewardedAd;
  std::vector<Slot> retired_;
  bool requestingLoadingAdsOnce = false;
  bool requestingMainMenuAdsOnce = false;
  uint64_t next_serial_ = 1;
  uint64_t rewarded_show_serial_ = 0;  // the primary rewarded show whose reward is still open
  bool video_reward_open_ = false;     // a "rewardedVideo" show whose reward is still open
  std::shared_ptr<AdsRelay> relay_;    // shared with the call-back threads
  AdServices* services_ = nullptr;     // the world's; none: every operation does nothing
};

// The orchestrator is kept alive across scene loads, so its handle is too.
TF_CLASS_STATIC(Process, AllAdsSettings::Instance, {});
TF_CLASS_STATIC(Process, AllAdsSettings::showpopuponce, false);
TF_CLASS_STATIC(Process, AllAdsSettings::initadsonce, false);

}  // namespace tf
