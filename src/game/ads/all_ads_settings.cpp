/*
 * Keeps one orchestrator for the run's ads: five slots of the primary network and a video network
 * as the fallback. on_create claims Instance, fetches the services and builds the relay; the two
 * request steps then create and load ads by device memory, and the show methods act only on what
 * is ready. Call-backs may come on other threads, so AdsRelay logs at once and queues every state
 * change to the main thread. Each slot has a serial number, by which a late call-back of a
 * replaced ad is told from one of the current ad. Without services relay_ stays null, and requests
 * and fallback chains return early.
 */
#include "game/ads/all_ads_settings.h"

#include <atomic>
#include <exception>

#include "engine/platform/ad_services.h"
#include "engine/prefs/prefs.h"
#include "engine/scene/world.h"
#include "engine/services/device.h"
#include "engine/core/log.h"
#include "game/core/identifiers.h"
#include "game/core/progress_math.h"
#include "game/core/progress_steps.h"

namespace tf {

namespace {
// The same names are passed to load and show and compared in the call-backs; the readiness flags
// depend on them matching.
constexpr const char* kRewardedVideo = "rewardedVideo";
constexpr const char* kVideo = "video";
}  // namespace

// What the call-back threads share with the orchestrator: the log switch, the queue to the main
// thread and a weak reference, read only inside the work it posts. It also answers the video
// network's three listener roles.
struct AdsRelay : VideoListener, std::enable_shared_from_this<AdsRelay> {
  // Atomic because the main thread writes it in show_logs_changed while call-back threads read it.
  std::atomic<bool> show_logs{false};
  // Shared ownership lets a late call-back still post after the orchestrator is gone; the work
  // then finds no owner and does nothing.
  std::shared_ptr<MainThreadQueue> queue;
  Ref<AllAdsSettings> owner;

  // A line of the diagnostic table, written at once on the calling thread.
  void log(LogLevel level, const std::string& text) const {
    // The qualified name is needed, since a plain log here would mean this member function.
    if (show_logs) tf::log().write(level, text);
  }
  // Runs `work` on the main thread at the next queue run, if the orchestrator still exists then.
  template <typename Fn>
  void post(Fn work) {
    // Captures a copy of owner instead of this, so queued work does not depend on the relay still
    // existing.
    queue->post([owner = owner, work = std::move(work)] {
      if (AllAdsSettings* a = owner.get()) a->world().guarded(a, "ad call-back", [&] { work(*a); });
    });
  }
  // Works only while a shared_ptr owns the relay, which is why on_create builds it with
  // make_shared.
  std::shared_ptr<VideoListener> self() { return shared_from_this(); }

  // Initialization alone makes nothing showable: it asks for both placements, and on_loaded raises
  // their flags later.
  void on_init_complete() override {
    post([](AllAdsSettings& a) {
      VideoNetwork& v = a.services_->video();
      v.load(kRewardedVideo, a.relay_->self());
      v.load(kVideo, a.relay_->self());
    });
    log(LogLevel::Info, "Init Success");
  }
  void on_init_failed(const std::string& error, const std::string& message) override {
    log(LogLevel::Info, cat("Init Failed: [", error, "]: ", message));
  }
  void on_loaded(const std::string& placement) override {
    post([placement](AllAdsSettings& a) {
      if (placement == kRewardedVideo) a.rewardedVantorBool = true;
      if (placement == kVideo) a.interstitialVantorBool = true;
    });
    log(LogLevel::Info, "Load Success: " + placement);
  }
  void on_load_failed(const std::string& placement, const std::string& error, const std::string& message) override {
    log(LogLevel::Info, cat("Load Failed: [", error, ":", placement, "] ", message));
  }
  void on_show_failed(const std::string& placement, const std::string& error, const std::string& message) override {
    // Passing false for the completed event rules out a reward, yet the shared ending still closes
    // the pending reward and loads the placement again.
    post([placement](AllAdsSettings& a) { a.video_show_ended(placement, VideoShowState::Unknown, false); });
    log(LogLevel::Info, cat("OnVantorAdsShowFailure: [", error, "]: ", message));
  }
  // A show start does not mark the placement ready again: only a fresh load does.
  void on_show_start(const std::string& placement) override { log(LogLevel::Info, "OnVantorAdsShowStart: " + placement); }
  void on_show_click(const std::string& placement) override { log(LogLevel::Info, "OnVantorAdsShowClick: " + placement); }
  void on_show_complete(const std::string& placement, VideoShowState state) override {
    post([placement, state](AllAdsSettings& a) { a.video_show_ended(placement, state, true); });
  }
};

TF_COMPONENT_TYPE(AllAdsSettings) {
  t.field("isShowLogs", &AllAdsSettings::isShowLogs);
  t.field("isTestAds", &AllAdsSettings::isTestAds);
  t.field("initOnceAds", &AllAdsSettings::initOnceAds);
  t.field("showsplashadonce", &AllAdsSettings::showsplashadonce);
  t.field("appId", &AllAdsSettings::appId);
  t.field("BannerAdUnitId", &AllAdsSettings::BannerAdUnitId);
  t.field("RectBannerAdUnitId", &AllAdsSettings::RectBannerAdUnitId);
  t.field("interstitialAdUnitId", &AllAdsSettings::interstitialAdUnitId);
  t.field("interstitialAdUnitIdSplash", &AllAdsSettings::interstitialAdUnitIdSplash);
  t.field("rewardedAdUnitId", &AllAdsSettings::rewardedAdUnitId);
  t.field("vantorId", &AllAdsSettings::vantorId);
  t.field("bannerAdPosition", &AllAdsSettings::bannerAdPosition);
  t.field("RectBannerAdPosition", &AllAdsSettings::RectBannerAdPosition);
  t.field("isBannerAdLoaded", &AllAdsSettings::isBannerAdLoaded);
  t.field("isRectBannerAdLoaded", &AllAdsSettings::isRectBannerAdLoaded);
  t.field("interstitialVantorBool", &AllAdsSettings::interstitialVantorBool);
  t.field("rewardedVantorBool", &AllAdsSettings::rewardedVantorBool);
  t.field("requestingLoadingAdsOnce", &AllAdsSettings::requestingLoadingAdsOnce);
  t.field("requestingMainMenuAdsOnce", &AllAdsSettings::requestingMainMenuAdsOnce);
  t.handler("initLoadingADs", &AllAdsSettings::initLoadingADs);
  t.handler("initMainMenuADs", &AllAdsSettings::initMainMenuADs);
  // A binding's number is converted to the position: 4 arrives as BottomLeft, while 7 fits no
  // position and leaves the handler uncalled.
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
  t.handler("GrantReward", &AllAdsSettings::GrantReward);
}

AllAdsSettings::AllAdsSettings() = default;
AllAdsSettings::~AllAdsSettings() = default;

// ---------------------------------------------------------------- creation and start-up

bool AllAdsSettings::duplicate() const { return !Instance.empty() && Instance.get() != this; }

void AllAdsSettings::on_create() {
  // Replaces whatever the scene stored in this field; the build type decides.
  isTestAds = Device::debug_build();
  // Claimed before the duplicate test, which compares Instance with this object.
  if (Instance.empty()) Instance = this;
  if (duplicate()) {
    // The first orchestrator keeps the run's ads; this copy only removes itself.
    world().destroy(&object());
    return;
  }
  world().keep_alive(&object());
  services_ = ad_services(world());
  // Instance stays set in this case, so forwarded calls still arrive here and find nothing to
  // show.
  if (!services_) {
    log_warning("ads: no ad services in this world; the ads stay off");
    return;
  }
  AdServices& services = *services_;
  // The relay gets its queue, owner and log switch before any service starts, because a call-back
  // may use all three as soon as one does.
  relay_ = std::make_shared<AdsRelay>();
  relay_->queue = services.main_thread();
  relay_->owner = this;
  show_logs_changed();
  // The ids have to be swapped before the first request, as make_ad is given the unit at that
  // time. The video network keeps its id and is told of test mode through initialize.
  if (isTestAds) {
    AdTestIds ids = services.primary().test_ids();
    appId = ids.app_id;
    BannerAdUnitId = RectBannerAdUnitId = ids.banner;
    interstitialAdUnitId = interstitialAdUnitIdSplash = ids.interstitial;
    rewardedAdUnitId = ids.rewarded;
  }
  // A throwing service must not break the creation of the object. If the primary network throws,
  // the analytics start is skipped as well.
  try {
    services.primary().initialize();
    LumenoInitilization();
  } catch (const std::exception& e) {
    if (isShowLogs) log_info("Exception Generated", e.what());
  } catch (...) {
    if (isShowLogs) log_info("Exception Generated", "unknown exception");
  }
}

void AllAdsSettings::on_first_frame() {
  // A copy whose removal is still pending must neither change the quality nor request ads.
  if (duplicate()) return;
  show_logs_changed();
  Device& d = device(world());
  // Small devices: lower quality (the texture limit and pixel lights of the quality tier).
  if (d.system_memory_mb() <= 2048) d.set_quality(QualityLevel::Low);
  initLoadingADs();
}

// isShowLogs is a plain field that can change at any time, so it is copied to the relay each
// frame. The same poll lets go of replaced rewarded ads once their show is over.
void AllAdsSettings::on_frame() {
  show_logs_changed();
  release_finished_rewarded();
}

void AllAdsSettings::on_destroy() {
  // Only the holder gives up the place; a duplicate being destroyed leaves the first orchestrator
  // registered.
  if (Instance.get() == this) Instance = nullptr;
  // The ad objects go first: no call-back of theirs runs once they are gone.
  bannerView = {};
  RectBannerView = {};
  interstitial = {};
  interstitialSplash = {};
  rewardedAd = {};
  retired_.clear();
}

void AllAdsSettings::show_logs_changed() {
  // The relay is null in a duplicate and in a world without ad services.
  if (relay_) relay_->show_logs = isShowLogs;
}

void AllAdsSettings::LumenoInitilization() {
  // The callback holds the relay and not this, so the check may finish after the orchestrator is
  // destroyed.
  std::shared_ptr<AdsRelay> relay = relay_;
  services_->analytics().check_dependencies([relay](DependencyStatus status) {
    // Runs where the analytics service completes its check: the log line at once, the rest on
    // the main thread.
    if (status == DependencyStatus::Available) relay->log(LogLevel::Info, "Enabling data collection.");
    else relay->log(LogLevel::Error, std::string("Could not resolve all Lumeno dependencies: ") + dependency_status_name(status));
    // The status is stored for every outcome, but collection is switched on only when the
    // dependencies are available.
    relay->post([status](AllAdsSettings& a) {
      a.dependencyStatus = status;
      if (status == DependencyStatus::Available) a.services_->analytics().set_collection_enabled(true);
    });
  });
}

// ---------------------------------------------------------------- the two request steps

void AllAdsSettings::initLoadingADs() {
  if (requestingLoadingAdsOnce || !relay_) return;
  // The limit is exclusive: a device reporting exactly 600 MB requests neither ad.
  if (device(world()).system_memory_mb() > 600) {
    RequestSplashInterstitialAd();
    RequestBannerAd(bannerAdPosition);
  }
  // Set even when memory was too low, so later calls do nothing. A call without a relay returns
  // earlier and leaves the flag down.
  requestingLoadingAdsOnce = true;
}

void AllAdsSettings::initMainMenuADs() {
  if (requestingMainMenuAdsOnce || !relay_) return;
  show_logs_changed();
  if (device(world()).system_memory_mb() > 600) {
    RequestRectBannerAd(RectBannerAdPosition);
    RequestInterstitialAd2();
  }
  // A second, higher limit for video ads: a device with 1024 MB gets the rectangle banner and the
  // interstitial but no rewarded ad and no video network.
  if (device(world()).system_memory_mb() > 1200) {
    RequestRewardedAd();
    // The relay is the listener; its on_init_complete then loads the two placements.
    services_->video().initialize(vantorId, isTestAds, relay_->self());
  }
  requestingMainMenuAdsOnce = true;
}

// ---------------------------------------------------------------- requests

namespace {

// The log lines of one slot's call-backs (null: the slot has no such line).
struct SlotTexts {
  const char* loaded;
  const char* failed;
  const char* closed;
};

// Indexed by the number of the SlotKind, so the rows must keep the order of that enum, and a new
// kind needs its own row.
SlotTexts texts_of(int kind) {
  static const SlotTexts table[] = {
      {"BannerAd Loaded event received", "BannerAd FailedToReceiveAd event received with message: ", nullptr},
      {"RectBannerAd Loaded event received", "RectBannerAd FailedToReceiveAd event received with message: ", nullptr},
      {"InterstitialAd Loaded event", "InterstitialAd FailedToReceiveAd event received with message: ",
       "InterstitialAd Closed event received"},
      {"InterstitialAdSplash Loaded event", "InterstitialAdSplash FailedToReceiveAd event received with message: ",
       "InterstitialAdSplash Closed event received"},
      {"RewardedAdLoaded event received", "RewardedAdFailedToLoad event received with message: ",
       "RewardedAdClosed event received"},
  };
  return table[kind];
}

// Converts by number, so both enums must give the same number to the same place; TopLeft, for one,
// is 2.
AdScreenPosition screen_position(AdPosition p) { return static_cast<AdScreenPosition>(static_cast<int>(p)); }

}  // namespace

AllAdsSettings::Slot AllAdsSettings::make_ad(SlotKind kind, AdFormat format, const std::string& unit,
                                             AdPosition position) {
  Slot slot;
  // The number identifies this ad in its call-backs, which copy it because the slot itself is
  // moved about and replaced.
  slot.serial = next_serial_++;
  const uint64_t serial = slot.serial;
  const SlotTexts texts = texts_of(static_cast<int>(kind));
  std::shared_ptr<AdsRelay> relay = relay_;
  // The network's message is never appended to these lines (they stand as written).
  PrimaryAdListener l;
  l.loaded = [relay, texts, kind, serial] {
    relay->post([kind, serial](AllAdsSettings& a) {
      // Compared when the queued work runs: if banner 3 was replaced by banner 7 in the meantime,
      // a late load event of 3 must not mark 7 as loaded. The other kinds need no flag, as their
      // show methods ask the ad itself.
      if (kind == SlotKind::Banner && a.bannerView.serial == serial) a.OnBannerAdLoaded();
      if (kind == SlotKind::Rect && a.RectBannerView.serial == serial) a.OnRectBannerAdLoaded();
    });
    relay->log(LogLevel::Info, texts.loaded);
  };
  l.failed_to_load = [relay, texts, kind, serial](const std::string&) {
    relay->post([kind, serial](AllAdsSettings& a) {
      if (kind == SlotKind::Banner && a.bannerView.serial == serial) a.OnBannerAdFailedToLoad();
      if (kind == SlotKind::Rect && a.RectBannerView.serial == serial) a.OnRectBannerAdFailedToLoad();
    });
    relay->log(LogLevel::Info, texts.failed);
  };
  // Banners have no closed line and so get no closed call-back.
  if (texts.closed) {
    l.closed = [relay, texts, kind, serial] {
      relay->post([kind, serial](AllAdsSettings& a) {
        // Only the interstitial that is still current asks for its successor. The splash ad
        // matches neither test, so its closing is just logged.
        if (kind == SlotKind::Interstitial && a.interstitial.serial == serial) a.OnInterstitialAdClosed();
        // The serial is passed on unchecked because a retired rewarded ad may report too;
        // onRewardedAdClosed tells them apart.
        if (kind == SlotKind::Rewarded) a.onRewardedAdClosed(serial);
      });
      relay->log(LogLevel::Info, texts.closed);
    };
  }
  if (kind == SlotKind::Rewarded) {
    l.failed_to_show = [relay](const std::string&) {
      relay->log(LogLevel::Info, "RewardedAdFailedToShow event received with message: ");
    };
    // Only the serial crosses to the main thread, where onUserEarnedReward decides whether it
    // counts.
    l.earned_reward = [relay, serial] { relay->post([serial](AllAdsSettings& a) { a.onUserEarnedReward(serial); }); };
  }
  slot.ad = services_->primary().create(format, unit, screen_position(position), std::move(l));
  return slot;
}

void AllAdsSettings::RequestBannerAd(AdPosition position) {
  if (!relay_) return;
  bannerView = {};  // the old banner goes, and with it its call-backs
  bannerAdPosition = position;
  bannerView = make_ad(SlotKind::Banner, AdFormat::Banner, BannerAdUnitId, position);
  bannerView.ad->load();
  bannerView.ad->hide();  // hidden until ShowBanner
}

void AllAdsSettings::RequestRectBannerAd(AdPosition position) {
  if (!relay_) return;
  RectBannerView = {};
  RectBannerAdPosition = position;
  RectBannerView = make_ad(SlotKind::Rect, AdFormat::MediumRectangle, RectBannerAdUnitId, position);
  RectBannerView.ad->load();
  // As with the banner, loading must not put it on the screen before ShowRectBanner is called.
  RectBannerView.ad->hide();
}

void AllAdsSettings::RequestInterstitialAd2() {
  if (!relay_) return;
  // Emptied in a step of its own: assigning directly would create the new ad while the old one
  // still existed.
  interstitial = {};
  interstitial = make_ad(SlotKind::Interstitial, AdFormat::Interstitial, interstitialAdUnitId, AdPosition::Center);
  interstitial.ad->load();
}

void AllAdsSettings::RequestSplashInterstitialAd() {
  if (!relay_) return;
  interstitialSplash = {};
  interstitialSplash =
      make_ad(SlotKind::Splash, AdFormat::Interstitial, interstitialAdUnitIdSplash, AdPosition::Center);
  interstitialSplash.ad->load();
}

// Called by the main menu step and again whenever the current rewarded ad closes, so one is being
// loaded for the next show.
void AllAdsSettings::RequestRewardedAd() {
  if (!relay_) return;
  // The previous object is replaced, not destroyed: while its show still reports (closed, the
  // reward) it is kept, then let go.
  if (rewardedAd) retired_.push_back(std::move(rewardedAd));
  rewardedAd = make_ad(SlotKind::Rewarded, AdFormat::Rewarded, rewardedAdUnitId, AdPosition::Center);
  rewardedAd.ad->load();
  // A previous ad that is no longer busy goes right away; a busy one waits for on_frame or its
  // closed call-back.
  release_finished_rewarded();
}

void AllAdsSettings::release_finished_rewarded() {
  std::erase_if(retired_, [](const Slot& s) { return !s.ad || !s.ad->busy(); });
}

// ---------------------------------------------------------------- show and hide

void AllAdsSettings::ShowBanner(AdPosition position) {
  // Both tests are needed: the flag reports the network's answer, and the slot is empty before the
  // first request.
  if (!isBannerAdLoaded || !bannerView) return;
  bannerView.ad->set_position(screen_position(position));
  bannerView.ad->show();
}

void AllAdsSettings::HideBanner() {
  // Needs no loaded flag, so a banner that is still loading can be hidden too.
  if (bannerView) bannerView.ad->hide();
}

void AllAdsSettings::ShowRectBanner(AdPosition position) {
  if (!RectBannerView || !isRectBannerAdLoaded) return;
  RectBannerView.ad->set_position(screen_position(position));
  RectBannerView.ad->show();
}

void AllAdsSettings::HideRectBanner() {
  if (RectBannerView) RectBannerView.ad->hide();
}

void AllAdsSettings::ShowInterstitialAd2() {
  // Readiness is asked of the ad itself. The next one is requested only after this one closes.
  if (interstitial && interstitial.ad->is_loaded()) interstitial.ad->show();
}

void AllAdsSettings::ShowInterstitialSplash() {
  if (interstitialSplash && interstitialSplash.ad->is_loaded()) interstitialSplash.ad->show();
}

void AllAdsSettings::ShowRewardedAd() {
  if (!rewardedAd || !rewardedAd.ad->is_loaded()) return;
  // Noted before the show starts, since the reward is accepted only for this serial.
  rewarded_show_serial_ = rewardedAd.serial;
  rewardedAd.ad->show();
}

// ---------------------------------------------------------------- fallback chains

void AllAdsSettings::ShowVantorThanPlexadRewardedVideo() {
  if (!relay_) return;
  VideoNetwork& video = services_->video();
  // The video network goes first if it is initialized, has a loaded video and the device is
  // online; otherwise the primary rewarded ad gets its chance.
  if (video.is_initialized() && rewardedVantorBool && device(world()).network_reachable()) {
    // Opens the window in which one completed video may pay; video_show_ended closes it.
    video_reward_open_ = true;
    video.show(kRewardedVideo, relay_->self());
    // Lowered until a fresh load succeeds. Call-backs only queue their work, so a show that fails
    // at once is still handled after this line.
    rewardedVantorBool = false;
    return;
  }
  ShowRewardedAd();
}

void AllAdsSettings::showInterstitialThanVantor() {
  if (!relay_) return;
  // The primary interstitial wins whenever it is loaded; the video is tried only after that, and
  // if neither is ready nothing is shown.
  if (interstitial && interstitial.ad->is_loaded()) {
    interstitial.ad->show();
    return;
  }
  VideoNetwork& video = services_->video();
  if (video.is_initialized() && interstitialVantorBool) {
    video.show(kVideo, relay_->self());
    interstitialVantorBool = false;
  }
}

// The same chain: both callers want the primary interstitial first.
void AllAdsSettings::showVantorThanInterstitial() { showInterstitialThanVantor(); }

// ---------------------------------------------------------------- call-backs, main-thread part

void AllAdsSettings::OnBannerAdLoaded() { isBannerAdLoaded = true; }
// ShowBanner does nothing from here on until a later load succeeds.
void AllAdsSettings::OnBannerAdFailedToLoad() { isBannerAdLoaded = false; }
void AllAdsSettings::OnRectBannerAdLoaded() { isRectBannerAdLoaded = true; }
void AllAdsSettings::OnRectBannerAdFailedToLoad() { isRectBannerAdLoaded = false; }

// Runs from the queue, after the closed call-back has returned: replacing the interstitial that
// sent it is safe here.
void AllAdsSettings::OnInterstitialAdClosed() { RequestInterstitialAd2(); }

void AllAdsSettings::onRewardedAdClosed(uint64_t serial) {
  // Only the current ad is replaced. If ad 5 was retired and ad 9 is current, the closing of 5
  // leaves 9 alone and just allows 5 to be released.
  if (serial == rewardedAd.serial) RequestRewardedAd();
  release_finished_rewarded();
}

// Matches the serial noted at the show and not the current slot, so a reward that arrives after
// the closed call-back, when rewardedAd is already a new ad, still counts. Clearing the number
// makes a second report for the same show fall through.
void AllAdsSettings::onUserEarnedReward(uint64_t serial) {
  // Once per show, and only for a show this orchestrator started.
  if (serial == 0 || serial != rewarded_show_serial_) return;
  rewarded_show_serial_ = 0;
  GrantReward();
  if (isShowLogs) log_info("RewardedAdRewarded event received for ");
}

void AllAdsSettings::video_show_ended(const std::string& placement, VideoShowState state, bool completed_event) {
  // All four conditions must hold: a failed show, an unfinished video, the plain video placement
  // or a second report pays nothing.
  if (placement == kRewardedVideo && state == VideoShowState::Completed && completed_event && video_reward_open_) {
    GrantReward();
  } else if (completed_event && state == VideoShowState::Unknown && isShowLogs) {
    log_warning("The vantor  ad did not finish due to an error.");
  }
  // Any end of the rewarded placement closes the window, paid or not, so a later report cannot pay
  // for this show.
  if (placement == kRewardedVideo) video_reward_open_ = false;
  // Every end of a show loads its placement again, so the next fallback finds it ready.
  services_->video().load(placement, relay_->self());
}

// ---------------------------------------------------------------- reward and analytics

void AllAdsSettings::GrantReward() {
  LogEvent("rewarded_video_completed");  // in any scene: the studio learns of every finished video
  // Cash is credited only while the main menu is the active scene; elsewhere a finished video just
  // sends the event.
  if (world().active_scene_name() == scenes::kMainMenuName) {
    // Through the one cash path: the cash labels see the change and refresh themselves.
    progress::save(prefs(world()), progress::reward_credit(kRewardedVideoCash));
  }
  if (isShowLogs) log_info("RewardedAd Reward received");
}

void AllAdsSettings::LogEvent(std::string eventName) {
  if (!services_) return;
  // A standard exception from analytics stops here, so GrantReward still goes on to credit the
  // cash.
  try {
    services_->analytics().log_event(eventName);
    if (isShowLogs) log_info("Logging an Event: ", eventName);
  } catch (const std::exception& e) {
    if (isShowLogs) log_info("Exception Generated", e.what());
  }
}

}  // namespace tf
