// The ad services in the frame: queued work runs at the next frame's start (time scale 0 too);
// a full-screen ad takes every input and holds the game until it closes; destroyed ad objects
// send nothing; the dispatcher delivers in time order.
#include <gtest/gtest.h>

#include <atomic>

#include "common/engine_world.h"
#include "common/headless_world.h"

namespace tf::testing {
namespace {

class AdServicesTest : public EngineWorld {
 protected:
  AdServicesTest() : EngineWorld(modules::Input | modules::Ads | modules::Ui) {}
  void SetUp() override {
    EngineWorld::SetUp();
    config.load_delay = 0.1;
    config.close_delay = 0.5;
    config.worker_thread = false;
    // The backend holds its own copy, so a test that edits config later must assign it again
    // before loading.
    ads_sim->config() = config;
    services = ads_services;
    ui_backend = drawn;
  }
  SimAdBackend& sim() { return *ads_sim; }
  // Steps 0.2 s, twice the load delay, so the ad is ready to show on return. The caller must keep
  // the pointer, since destroying the ad ends its callbacks.
  std::unique_ptr<PrimaryAd> loaded(AdFormat f, PrimaryAdListener l = {}) {
    auto ad = services->primary().create(f, "unit", AdScreenPosition::TopLeft, std::move(l));
    ad->load();
    step_seconds(0.2);
    return ad;
  }
  SimAdsConfig config;
  AdServices* services = nullptr;
  NullUi* ui_backend = nullptr;
};

TEST_F(AdServicesTest, QueuedWorkRunsAtTheNextFrameAlsoAtTimeScaleZero) {
  world->set_time_scale(0);
  int runs = 0;
  services->main_thread()->post([&] { ++runs; });
  EXPECT_EQ(runs, 0);
  step();
  EXPECT_EQ(runs, 1);
  step();
  EXPECT_EQ(runs, 1);
}

TEST_F(AdServicesTest, FullScreenAdTakesAllInputAndHoldsTheGame) {
  auto ad = loaded(AdFormat::Interstitial);
  world->set_time_scale(1);
  ad->show();
  // Pushed after show() and before the step, so the key, touch and button are all pending when the
  // ad's first frame swallows them.
  input->push_key("w", true);
  input->push_touch(1, {640, 360}, TouchPhase::Began);
  input->push_button("Fire1", true);
  step();
  EXPECT_FALSE(input->key("w"));
  EXPECT_EQ(input->touch_count(), 0u);
  EXPECT_FALSE(input->button("Fire1"));
  EXPECT_FLOAT_EQ(world->time().time_scale, 0);
  // Game code that sets the scale meanwhile gets it back afterwards.
  world->set_time_scale(0.5f);
  step();
  EXPECT_FLOAT_EQ(world->time().time_scale, 0);
  // Escape does nothing before the countdown ends, then closes it.
  input->push_key("escape", true);
  step();
  EXPECT_TRUE(services->full_screen_showing());
  // Released first so that the second push counts as a new press; the 0.6 s then outlasts the 0.5
  // s countdown.
  input->push_key("escape", false);
  step_seconds(0.6);
  input->push_key("escape", true);
  step();
  EXPECT_FALSE(services->full_screen_showing());
  step();
  EXPECT_FLOAT_EQ(world->time().time_scale, 0.5f);
}

TEST_F(AdServicesTest, CloseButtonClosesOnceItShows) {
  auto ad = loaded(AdFormat::Interstitial);
  ad->show();
  step_seconds(0.6);
  UiRect b = services->close_button_rect();
  Vec2 c = b.center();
  // UI rectangles measure y from the top and touches from the bottom, so y is flipped: on a
  // 720-high screen a button centred at y 30 is touched at 690.
  input->push_touch(1, {c.x, static_cast<float>(world->screen().height) - c.y}, TouchPhase::Began);
  step();
  EXPECT_FALSE(services->full_screen_showing());
}

TEST_F(AdServicesTest, PlaceholdersDrawWhereTheBannerIsAndAboveTheGame) {
  auto ad = loaded(AdFormat::MediumRectangle);
  ad->set_position(AdScreenPosition::BottomLeft);
  ad->show();
  step();
  bool found = false;
  for (const UiDrawRecord& r : ui_backend->last_frame())
    if (r.kind == UiDrawRecord::Text && r.text == "Medium rectangle ad") found = true;
  EXPECT_TRUE(found);
  ASSERT_EQ(services->visible().size(), 1u);
  UiRect rect = services->ad_rect(services->visible()[0]);
  EXPECT_FLOAT_EQ(rect.x, 0);
  EXPECT_FLOAT_EQ(rect.y + rect.h, 720);
  EXPECT_FLOAT_EQ(rect.w / rect.h, 300.f / 250.f);
}

TEST_F(AdServicesTest, ADestroyedAdSendsNothingMore) {
  std::atomic<int> calls{0};
  PrimaryAdListener l;
  l.loaded = [&] { ++calls; };
  l.failed_to_load = [&](const std::string&) { ++calls; };
  auto ad = services->primary().create(AdFormat::Banner, "unit", AdScreenPosition::Top, l);
  ad->load();
  // Destroyed before any step, while the load is still pending; the 0.5 s after it runs well past
  // the 0.1 s delay.
  ad.reset();
  step_seconds(0.5);
  EXPECT_EQ(calls, 0);
}

TEST_F(AdServicesTest, OutcomesPerAttemptThenTheStandingOne) {
  // Three loads give two entries: the first fails, the second never answers, and the third finds
  // the list used up and gets the standing outcome, a load.
  config.primary[0].next = {{SimOutcome::Failed, "first"}, {SimOutcome::Never, ""}};
  ads_sim->config() = config;
  std::vector<std::string> seen;
  PrimaryAdListener l;
  l.loaded = [&] { seen.push_back("loaded"); };
  l.failed_to_load = [&](const std::string& m) { seen.push_back("failed " + m); };
  auto ad = services->primary().create(AdFormat::Banner, "unit", AdScreenPosition::Top, l);
  for (int i = 0; i < 3; ++i) {
    ad->load();
    step_seconds(0.2);
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"failed first", "loaded"}));
  auto empty = services->primary().create(AdFormat::Banner, "", AdScreenPosition::Top, l);
  empty->load();
  step_seconds(0.2);
  EXPECT_EQ(seen.back(), "failed empty ad unit id");
}

TEST(SimDispatcherTest, DeliversInTimeOrderOnTheWorker) {
  SimDispatcher d(true);
  std::vector<int> order;
  std::thread::id where;
  d.schedule(0.3, [&] { order.push_back(3); });
  d.schedule(0.1, [&] { order.push_back(1); where = std::this_thread::get_id(); });
  d.schedule(0.1, [&] { order.push_back(2); });
  // Both 0.1 s entries are due and keep their scheduling order, while the 0.3 s one waits. The
  // worker writes order and where without a lock, so reading them here relies on pump returning
  // only after the due callbacks have finished.
  d.pump(0.2);
  EXPECT_EQ(order, (std::vector<int>{1, 2}));
  d.pump(0.3);
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
  EXPECT_NE(where, std::this_thread::get_id());
}

}  // namespace
}  // namespace tf::testing
