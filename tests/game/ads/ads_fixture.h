#pragma once
// A headless world with the simulated ad networks and an orchestrator made in a loader scene, as
// the game makes it; scenes "MainMenu" and "Battle" to move between.
#include <gtest/gtest.h>

#include <algorithm>

#include "common/engine_world.h"
#include "engine/prefs/prefs.h"
#include "game/ads/all_ads_settings.h"
#include "game/ads/menu_ads_start.h"
#include "game/core/identifiers.h"

namespace tf::testing {

// The device services, from a unit of their own: its header and the renderer's (which the engine
// fixture brings) both name a type QualityLevel.
namespace ads_device {
void set_memory(World& world, int mb);
void assume_online(World& world);
void set_offline(World& world, bool offline);
void set_quality_high(World& world);
bool quality_low(World& world);
}  // namespace ads_device

class AdsWorld : public EngineWorld {
 protected:
  AdsWorld() : EngineWorld(modules::Ads) {}
  void SetUp() override {
    EngineWorld::SetUp();
    config.load_delay = 0.1;
    config.video_seconds = 1;
    config.close_delay = 0.5;
    config.analytics_delay = 0.05;
    ads_device::set_memory(*world, 4096);
    ads_device::assume_online(*world);
    world->scenes().add(0, "Loader", [this](World& w) {
      ads = w.create_object("AllAdsSettings")->add_component<AllAdsSettings>();
      ads->isShowLogs = show_logs;
      ads->BannerAdUnitId = "b";
      ads->RectBannerAdUnitId = "r";
      ads->interstitialAdUnitId = "i";
      ads->interstitialAdUnitIdSplash = "s";
      ads->rewardedAdUnitId = "rw";
      ads->vantorId = "v";
    });
    world->scenes().add(1, scenes::kMainMenuName, [](World& w) { w.create_object("Menu")->add_component<MenuAdsStart>(); });
    world->scenes().add(2, "Battle", [](World& w) { w.create_object("GameManager"); });
  }

  // Gives the simulated networks `config` and opens the loader scene.
  void start(int memory_mb = 4096) {
    ads_device::set_memory(*world, memory_mb);
    ads_sim->config() = config;
    world->load_scene_now(0);
    step();
  }
  // The loader, then the main menu once every load has had its time.
  void start_in_menu() {
    start();
    step_seconds(0.5);
    world->load_scene_now(1);
    step_seconds(1);
  }
  SimAdBackend& sim() { return *ads_sim; }
  int count_of(AdFormat f) {
    auto all = sim().sim_primary().ads();
    return static_cast<int>(std::count_if(all.begin(), all.end(), [f](const SimPrimaryAd* a) { return a->format() == f; }));
  }
  const SimPrimaryAd* ad_of(AdFormat f) {
    for (const SimPrimaryAd* a : sim().sim_primary().ads())
      if (a->format() == f) return a;
    return nullptr;
  }
  // The newest ad object of a format (the menu's interstitial, not the loader's splash).
  const SimPrimaryAd* newest_of(AdFormat f) {
    const SimPrimaryAd* out = nullptr;
    for (const SimPrimaryAd* a : sim().sim_primary().ads())
      if (a->format() == f) out = a;
    return out;
  }
  // What shows full screen: "" / "interstitial" / "rewarded" / "video rewardedVideo" / "video video".
  std::string showing() {
    if (const SimPrimaryAd* a = sim().sim_primary().showing()) return ad_format_name(a->format());
    if (!sim().sim_video().showing().empty()) return "video " + sim().sim_video().showing();
    return "";
  }
  int cash() { return prefs(*world).get_int(keys::KillPrice); }

  SimAdsConfig config = sim_test_config();
  bool show_logs = true;
  AllAdsSettings* ads = nullptr;
};

}  // namespace tf::testing
