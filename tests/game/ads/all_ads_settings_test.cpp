// The orchestrator on the simulated networks: what it requests when, what shows, the fallbacks,
// the reward, and that call-backs change state only on the main thread one frame later.
#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <ostream>
#include <thread>
#include <vector>

#include "ads_fixture.h"
#include "engine/ui/label.h"
#include "game/menus/tank_selection.h"

namespace tf::testing {
namespace {

// ---------------------------------------------------------------- memory thresholds

struct MemoryCase {
  int mb;
  bool lowered;     // quality lowered
  bool banners;     // splash, banner, medium rectangle, interstitial
  bool rewarded;    // rewarded ad and the video network
};

class AdsMemory : public AdsWorld, public ::testing::WithParamInterface<MemoryCase> {};

// Runs the loader and the menu at one memory size, then counts the ad objects per format. Quality
// and requests follow separate limits, so a device can have its quality lowered and still request
// every format.
TEST_P(AdsMemory, ThresholdsPickQualityAndWhatIsRequested) {
  const MemoryCase c = GetParam();
  // Starts from High so that a Low reading afterwards can only come from the start-up.
  ads_device::set_quality_high(*world);
  start(c.mb);
  world->load_scene_now(1);
  step_seconds(1);
  EXPECT_EQ(ads_device::quality_low(*world), c.lowered);
  EXPECT_EQ(count_of(AdFormat::Banner), c.banners ? 1 : 0);
  EXPECT_EQ(count_of(AdFormat::MediumRectangle), c.banners ? 1 : 0);
  // Two interstitials because the loader makes the splash one and the main menu makes its own.
  EXPECT_EQ(count_of(AdFormat::Interstitial), c.banners ? 2 : 0);
  EXPECT_EQ(count_of(AdFormat::Rewarded), c.rewarded ? 1 : 0);
  EXPECT_EQ(sim().sim_video().is_initialized(), c.rewarded);
  // The rewarded-video button finds something to show only with the rewarded formats.
  ads->ShowVantorThanPlexadRewardedVideo();
  // The fallback must stay silent on devices without rewarded formats: nothing was requested, so
  // nothing opens.
  EXPECT_EQ(showing().empty(), !c.rewarded);
}

// The sizes sit on both sides of each limit: banners begin above 600, rewarded formats above 1200,
// and quality is left alone above 2048. So 1201 gives lowered quality with every format, while
// 2049 differs from 2048 in quality alone.
INSTANTIATE_TEST_SUITE_P(Devices, AdsMemory,
                         ::testing::Values(MemoryCase{512, true, false, false}, MemoryCase{600, true, false, false},
                                           MemoryCase{601, true, true, false}, MemoryCase{1200, true, true, false},
                                           MemoryCase{1201, true, true, true}, MemoryCase{2048, true, true, true},
                                           MemoryCase{2049, false, true, true}));

// ---------------------------------------------------------------- requests once a run

TEST_F(AdsWorld, RequestsRunOnceAcrossMenuBattleMenu) {
  start_in_menu();
  auto formats = [&] {
    return std::vector<int>{count_of(AdFormat::Banner), count_of(AdFormat::MediumRectangle),
                            count_of(AdFormat::Interstitial), count_of(AdFormat::Rewarded)};
  };
  const std::vector<int> first = formats();
  EXPECT_EQ(first, (std::vector<int>{1, 1, 2, 1}));
  world->load_scene_now(2);
  step_seconds(0.5);
  world->load_scene_now(1);
  step_seconds(0.5);
  // A direct call on top of the scene changes: the requests have already been made, so this must
  // add no ad object.
  ads->initLoadingADs();
  EXPECT_EQ(formats(), first);
  EXPECT_TRUE(ads->loading_ads_requested());
  EXPECT_TRUE(ads->main_menu_ads_requested());
  EXPECT_EQ(AllAdsSettings::Instance.get(), ads);  // kept alive through every load
}

TEST_F(AdsWorld, ALaterOrchestratorRemovesItselfAndStartsNothing) {
  start_in_menu();
  // Start-up lines of the first orchestrator come before this mark, so the log check at the end
  // concerns the copy alone.
  mark_log();
  size_t ads_before = sim().sim_primary().ads().size();
  auto* copy = world->create_object("Copy")->add_component<AllAdsSettings>();
  // With its logs on, a missing analytics line means the copy did no start-up work, not that it
  // was merely silent.
  copy->isShowLogs = true;
  copy->BannerAdUnitId = "x";
  step_seconds(0.5);
  EXPECT_EQ(world->find("Copy"), nullptr);
  EXPECT_EQ(AllAdsSettings::Instance.get(), ads);
  EXPECT_EQ(sim().sim_primary().ads().size(), ads_before);
  EXPECT_FALSE(log_has("Enabling data collection."));  // no second analytics check
}

// ---------------------------------------------------------------- banners

TEST_F(AdsWorld, BannerShownBeforeItLoadsStaysHiddenUntilShownAgain) {
  // Set before start(), which hands the config to the simulated networks. The show request comes
  // one frame after the loader opens, well inside the 0.5 s load, and the following second lets
  // the load finish. A show made too early is not remembered.
  config.load_delay = 0.5;
  start();
  ads->ShowBanner(AdPosition::TopLeft);
  step_seconds(1);
  ASSERT_TRUE(ads->isBannerAdLoaded);
  EXPECT_FALSE(ad_of(AdFormat::Banner)->visible());
  ads->ShowBanner(AdPosition::Bottom);
  EXPECT_TRUE(ad_of(AdFormat::Banner)->visible());
  EXPECT_EQ(ad_of(AdFormat::Banner)->position(), AdScreenPosition::Bottom);
  EXPECT_EQ(ads->bannerAdPosition, AdPosition::TopLeft);  // where it was made, unchanged
  ads->HideBanner();
  EXPECT_FALSE(ad_of(AdFormat::Banner)->visible());
}

TEST_F(AdsWorld, FailedBannerNeverShowsAndIsNotRetried) {
  // The standing outcome applies to each load of this format, so a retry would fail as well. The
  // message carries format markers to show that the logged line neither fills them in nor appends
  // the text.
  config.primary[static_cast<int>(AdFormat::Banner)].standing = {SimOutcome::Failed, "no fill {0} %s"};
  start();
  step_seconds(1);
  EXPECT_FALSE(ads->isBannerAdLoaded);
  EXPECT_TRUE(log_has("BannerAd FailedToReceiveAd event received with message: "));
  EXPECT_FALSE(log_has("no fill"));  // the line stands as written
  ads->ShowBanner(AdPosition::TopLeft);
  EXPECT_FALSE(ad_of(AdFormat::Banner)->visible());
  // Still the one object from the loader: neither the failure nor the later show request made
  // another.
  EXPECT_EQ(count_of(AdFormat::Banner), 1);
}

// ---------------------------------------------------------------- fallbacks

struct RewardedCase {
  bool video_ready, primary_ready, online;
  const char* shows;
};

class AdsRewardedFallback : public AdsWorld, public ::testing::WithParamInterface<RewardedCase> {};

// The video network is asked first and the primary one second. Both have finished loading in the
// menu before the show, so a case depends on readiness and connection, not on timing.
TEST_P(AdsRewardedFallback, VideoNetworkFirstThenPrimary) {
  const RewardedCase c = GetParam();
  if (!c.video_ready) config.video_rewarded.standing = {SimOutcome::Failed, "none"};
  if (!c.primary_ready) config.primary[static_cast<int>(AdFormat::Rewarded)].standing = {SimOutcome::Never, ""};
  start_in_menu();
  // Goes offline only after the loads are done. The video network is then passed over even when
  // its ad is ready, while a loaded primary ad still shows: {true, true, false} gives "rewarded".
  ads_device::set_offline(*world, !c.online);
  ads->ShowVantorThanPlexadRewardedVideo();
  EXPECT_EQ(showing(), c.shows);
  if (std::string(c.shows) == "video rewardedVideo") {
    // Showing the video uses up its ready flag, so a second show cannot rely on the same load.
    EXPECT_FALSE(ads->rewarded_video_ready());
  }
}

INSTANTIATE_TEST_SUITE_P(Readiness, AdsRewardedFallback,
                         ::testing::Values(RewardedCase{true, true, true, "video rewardedVideo"},
                                           RewardedCase{true, false, true, "video rewardedVideo"},
                                           RewardedCase{false, true, true, "rewarded"},
                                           RewardedCase{false, false, true, ""},
                                           RewardedCase{true, true, false, "rewarded"},
                                           RewardedCase{true, false, false, ""}));

struct InterstitialCase {
  bool primary_ready, video_ready;
  const char* shows;
};

class AdsInterstitialFallback : public AdsWorld, public ::testing::WithParamInterface<InterstitialCase> {};

// Both entry points are run in each case and must give the same result: the primary interstitial
// wins whenever it is ready, also through showVantorThanInterstitial, and the video is used only
// without it.
TEST_P(AdsInterstitialFallback, PrimaryFirstThenVideoInBothOrders) {
  const InterstitialCase c = GetParam();
  // Outcomes in next are used up one per load. The empty first entry lets the loader's splash load
  // normally, and the second makes the menu's interstitial fail.
  if (!c.primary_ready) config.primary[static_cast<int>(AdFormat::Interstitial)].next = {{}, {SimOutcome::Failed, "x"}};
  if (!c.video_ready) config.video_interstitial.standing = {SimOutcome::Failed, "none"};
  start_in_menu();
  for (int order = 0; order < 2; ++order) {
    if (order == 0) ads->showInterstitialThanVantor();
    else ads->showVantorThanInterstitial();
    EXPECT_EQ(showing(), c.shows) << "order " << order;
    // Ends the first round's ad and leaves time for its reload (0.1 s in the fixture), so the
    // second order starts from the same readiness as the first.
    sim().end_showing(SimAdBackend::Ending::Close);
    step_seconds(0.5);  // closed: the shown ad loads again
  }
}

INSTANTIATE_TEST_SUITE_P(Readiness, AdsInterstitialFallback,
                         ::testing::Values(InterstitialCase{true, true, "interstitial"},
                                           InterstitialCase{true, false, "interstitial"},
                                           InterstitialCase{false, true, "video video"},
                                           InterstitialCase{false, false, ""}));

TEST_F(AdsWorld, VideoShowStartDoesNotMarkReadyButEveryShowEndReloads) {
  config.video_interstitial.next = {{}, {SimOutcome::Never, ""}};  // loads once, then never
  // Keeps the primary interstitial from ever becoming ready, so the fallback has to pick the
  // video.
  config.primary[static_cast<int>(AdFormat::Interstitial)].standing = {SimOutcome::Never, ""};
  start_in_menu();
  ads->showInterstitialThanVantor();
  ASSERT_EQ(showing(), "video video");
  step_seconds(0.2);
  EXPECT_TRUE(log_has("OnVantorAdsShowStart: video"));
  EXPECT_FALSE(ads->interstitial_video_ready());  // the start marks nothing
  sim().end_showing(SimAdBackend::Ending::Skip);
  step_seconds(0.5);
  EXPECT_FALSE(ads->interstitial_video_ready());  // reloaded, but that load never finishes
  ads->showInterstitialThanVantor();
  EXPECT_EQ(showing(), "");
}

// ---------------------------------------------------------------- reward

// One step of a rewarded-video case: a button pressed (or none), how the video ends (none: it
// runs out by itself), the time stepped after, and what shows and what the cash is then.
struct RewardStep {
  enum Button { None, Primary, VideoFirst } button;  // VideoFirst: the video network, else the primary
  int cash_before;                                   // set before the press; -1 leaves it
  std::optional<SimAdBackend::Ending> ending;
  double seconds;
  const char* shows;  // what shows once pressed (nullptr: not looked at)
  int cash_after;
  const char* logged;  // a line written by then, or nullptr
};

// Rewarded videos in a row in one scene, and what each pays.
struct RewardCase {
  const char* name;
  bool in_battle;
  bool reward_before_close;
  bool worker_thread;
  std::vector<RewardStep> steps;
  bool replaced_ad_let_go;  // the shown ad object is gone and none is kept retired
};

void PrintTo(const RewardCase& c, std::ostream* os) { *os << c.name; }

class AdsReward : public AdsWorld, public ::testing::WithParamInterface<RewardCase> {};

TEST_P(AdsReward, PaysWhatTheSceneAndTheEndingSay) {
  const RewardCase& c = GetParam();
  config.reward_before_close = c.reward_before_close;
  config.worker_thread = c.worker_thread;
  start_in_menu();
  if (c.in_battle) {
    world->load_scene_now(2);
    step();
  }
  for (const RewardStep& s : c.steps) {
    if (s.cash_before >= 0) prefs(*world).set_int(keys::KillPrice, s.cash_before);
    if (s.button == RewardStep::Primary) ads->ShowRewardedAd();
    if (s.button == RewardStep::VideoFirst) ads->ShowVantorThanPlexadRewardedVideo();
    if (s.shows) {
      ASSERT_EQ(showing(), s.shows);
    }
    if (s.ending) sim().end_showing(*s.ending);
    step_seconds(s.seconds);
    EXPECT_EQ(cash(), s.cash_after);
    if (s.logged) {
      EXPECT_TRUE(log_has(s.logged));
    }
  }
  if (c.replaced_ad_let_go) {
    EXPECT_EQ(count_of(AdFormat::Rewarded), 1);  // the shown one is gone, a fresh one loads
    EXPECT_EQ(ads->retired_rewarded(), 0u);
  }
}

constexpr auto kPrimary = RewardStep::Primary;
constexpr auto kRunsOut = std::nullopt;
constexpr auto kComplete = SimAdBackend::Ending::Complete;
const RewardCase kRewardCases[] = {
    // The primary's video runs out: the reward, then closed; paid once. The closed ad was replaced
    // by a fresh one, which can pay again (here through the video network), up to the limit.
    {"menu_pays_once_and_saturates", false, true, true,
     {{kPrimary, 40, kRunsOut, 1.2, "rewarded", 140, "RewardedAdRewarded event received for "},
      {RewardStep::None, -1, kRunsOut, 0.5, nullptr, 140, nullptr},
      {RewardStep::VideoFirst, INT32_MAX - 30, kComplete, 0.2, "video rewardedVideo", INT32_MAX, nullptr}},
     false},
    {"battle_pays_nothing", true, true, true,
     {{kPrimary, -1, kComplete, 0.3, "rewarded", 0, "RewardedAd Reward received"}}, false},
    // Closed first, then the reward: still paid, and the shown ad is let go.
    {"reward_after_close_is_paid", false, false, false,
     {{kPrimary, -1, kComplete, 0.3, "rewarded", 100, nullptr}}, true},
    {"closed_early_pays_nothing", false, true, true,
     {{kPrimary, -1, SimAdBackend::Ending::Close, 0.3, "rewarded", 0, "RewardedAdClosed event received"}}, false},
};

INSTANTIATE_TEST_SUITE_P(Scenes, AdsReward, ::testing::ValuesIn(kRewardCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The reward pays through the cash path: what is stored for each cash value, negative ones
// included (a store without the game's floor on reads), and a garage shown in the menu shows it
// at the next frame without the reward knowing the garage.
TEST_F(AdsWorld, RewardPaysThroughTheCashPathAndTheGarageShowsIt) {
  start_in_menu();
  auto* garage = world->create_object("Garage")->add_component<TankSelection>();
  garage->TotalCash.push_back(Ref<Label>(world->create_object("TotalCash")->add_component<Label>()));
  step();
  struct {
    int cash, expected;
  } cases[] = {
      {0, 100},
      {40, 140},
      {INT_MAX - 100, INT_MAX},
      {INT_MAX - 30, INT_MAX},  // saturates
      {INT_MAX, INT_MAX},
      {-7, 93},  // a negative value is lessened, not counted as 0
      {-150, -50},
      {INT_MIN, INT_MIN + 100},
  };
  for (const auto& c : cases) {
    prefs(*world).set_int(keys::KillPrice, c.cash);
    ads->GrantReward();
    EXPECT_EQ(cash(), c.expected) << c.cash;
    step();
    EXPECT_EQ(garage->TotalCash[0]->text, std::to_string(c.expected)) << c.cash;
  }
}

TEST_F(AdsWorld, RewardRefreshesTheGarageWhenOneRuns) {
  start_in_menu();
  // Without a garage in this visit the reward just pays.
  ads->GrantReward();
  // The price was never set and reads 0, so a direct grant leaves exactly one payout of 100.
  EXPECT_EQ(cash(), 100);
  EXPECT_EQ(world->error_count(), 0u);
}

// ---------------------------------------------------------------- threads

TEST_F(AdsWorld, WorkerCallBacksLandOneFrameLater) {
  config.load_delay = 0.1;
  start();
  // Step until the banner's call-back has run on the worker: its log line is there at once...
  int frames = 0;
  // Waits on the log, not on a fixed time, since the frame in which the worker runs is not known
  // beforehand. The limit of 60 frames turns a missing call-back into a failure instead of an
  // endless loop.
  while (!log_has("BannerAd Loaded event received") && frames < 60) {
    step();
    ++frames;
  }
  ASSERT_LT(frames, 60);
  // The call-back logs on the worker but only queues its state change for the main thread, so the
  // flag must still be false in this frame.
  EXPECT_FALSE(ads->isBannerAdLoaded);
  // ...and its state change in the next frame's queue run.
  step();
  EXPECT_TRUE(ads->isBannerAdLoaded);
}

TEST_F(AdsWorld, CallBacksRunOnTheWorkerThread) {
  start();
  // A default id belongs to no running thread, so the first check below proves that the call-back
  // ran and the second that it ran elsewhere. Declared before the ad because the listener writes
  // to it by reference.
  std::thread::id seen;
  PrimaryAdListener l;
  l.loaded = [&seen] { seen = std::this_thread::get_id(); };
  auto ad = sim().primary().create(AdFormat::Banner, "u", AdScreenPosition::Top, l);
  ad->load();
  step_seconds(0.5);
  EXPECT_NE(seen, std::thread::id{});
  EXPECT_NE(seen, std::this_thread::get_id());
}

TEST_F(AdsWorld, ClosedInterstitialIsReplacedFromTheQueueAndSendsNothingMore) {
  start_in_menu();
  const SimPrimaryAd* first = newest_of(AdFormat::Interstitial);
  // The id is copied because the closed ad is destroyed when it is replaced, which leaves the
  // pointer unusable. Ids also tell the two apart if the new object happens to get the old
  // address.
  const uint64_t first_id = first ? first->id() : 0;
  ASSERT_TRUE(first && first->is_loaded());
  ads->ShowInterstitialAd2();
  step_seconds(0.6);
  sim().end_showing(SimAdBackend::Ending::Close);
  step_seconds(0.5);
  EXPECT_TRUE(log_has("InterstitialAd Closed event received"));
  const SimPrimaryAd* fresh = newest_of(AdFormat::Interstitial);
  ASSERT_NE(fresh, nullptr);
  EXPECT_NE(fresh->id(), first_id);
  EXPECT_TRUE(fresh->is_loaded());
  EXPECT_EQ(count_of(AdFormat::Interstitial), 2);  // splash and the fresh one
}

// An exception from the network's start must not escape the orchestrator. The analytics check is
// skipped, leaving the status at UnavailableOther, yet the loading ads are still marked as
// requested.
TEST_F(AdsWorld, ThrowingInitialisationIsCaughtAndSkipsAnalytics) {
  config.initialize_throws = true;
  start();
  step_seconds(0.5);
  EXPECT_TRUE(log_has("Exception Generatedad SDK: initialisation failed (simulated)"));
  EXPECT_FALSE(log_has("Enabling data collection."));
  EXPECT_EQ(ads->dependency_status(), DependencyStatus::UnavailableOther);
  EXPECT_TRUE(ads->loading_ads_requested());  // alive, and it still goes on
}

TEST_F(AdsWorld, AnalyticsUnavailableSaysWhy) {
  config.analytics_available = false;
  start();
  step_seconds(0.3);
  EXPECT_TRUE(log_has("Could not resolve all Lumeno dependencies: UnavailableMissing"));
  // Exactly one error: the unavailable service is reported once and causes no further failures.
  EXPECT_EQ(log_count(LogLevel::Error), 1u);
  EXPECT_FALSE(ads_services->analytics().collection_enabled());
}

TEST_F(AdsWorld, WithLogsOffNoLineOfTheTableFromAnyThread) {
  show_logs = false;
  config.video_rewarded.next = {{}, {SimOutcome::Failed, "x"}};
  start_in_menu();
  ads->ShowVantorThanPlexadRewardedVideo();
  sim().end_showing(SimAdBackend::Ending::Complete);
  step_seconds(0.3);
  ads->ShowInterstitialAd2();
  sim().end_showing(SimAdBackend::Ending::Error);
  ads->showInterstitialThanVantor();
  sim().end_showing(SimAdBackend::Ending::Error);
  ads->LogEvent("level_start");
  step_seconds(1);
  for (const LogLine& line : log_lines())
    EXPECT_TRUE(line.text.rfind("quality level", 0) == 0) << line.text;
}

TEST_F(AdsWorld, NetworkMessagesAreWrittenAsTheyCame) {
  // The message looks like format text. It must reach the log unchanged, so it may be appended but
  // never used as a format.
  config.video_rewarded.standing = {SimOutcome::Failed, "{2}%n"};
  start_in_menu();
  EXPECT_TRUE(log_has("Load Failed: [NO_FILL:rewardedVideo] {2}%n"));
  EXPECT_FALSE(ads->rewarded_video_ready());
}

TEST_F(AdsWorld, FailedVideoStartIsSaidAndNotRetried) {
  config.video_init.standing = {SimOutcome::Failed, "boom {0} %s {1}"};
  start_in_menu();
  EXPECT_TRUE(log_has("Init Failed: [INTERNAL_ERROR]: boom {0} %s {1}"));
  // No load is attempted on a network that did not start, so the failed start is the only failure
  // logged.
  EXPECT_FALSE(log_has("Load Failed"));
  EXPECT_FALSE(sim().sim_video().is_initialized());
}

TEST_F(AdsWorld, ShutdownWithCallBacksInFlight) {
  config.worker_thread = true;
  start();
  // Lets frames go on without waiting for the worker, so that call-backs can still be under way
  // when the world is destroyed.
  sim().dispatcher().set_wait_for_delivery(false);
  world->load_scene_now(1);
  // Loads due right now are with the worker while the world goes.
  config.load_delay = 0;
  for (int i = 0; i < 20; ++i) ads->RequestBannerAd(AdPosition::Top);
  step();
  // Destroys the orchestrator with the world, so ads must not be used after this; only the static
  // Instance is still read.
  world.reset();
  EXPECT_EQ(AllAdsSettings::Instance.get(), nullptr);
}

}  // namespace
}  // namespace tf::testing
