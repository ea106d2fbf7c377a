/*
 * Drives the ad settings component through a seeded random mix of requests, shows, forced endings
 * and scene changes while simulated ad callbacks arrive from a worker thread. One generator picks
 * both the delays and the actions, so a seed repeats the choices but not the thread timing. The
 * world is destroyed with a request still pending, and the counts are returned for the caller to
 * report.
 */
#pragma once
// Load/show cycles with random delays while the simulated networks call back on their worker,
// not waiting for it: the worker runs alongside the frames, as real SDKs do. Used by a unit test
// (under the address sanitizer build) and by tests/tsan/ads_stress (under the thread sanitizer).
#include <memory>
#include <random>

#include "engine/backends/sim/sim_ads.h"
#include "engine/platform/ad_services.h"
#include "engine/prefs/prefs.h"
#include "engine/scene/world.h"
#include "engine/services/device.h"
#include "engine/core/log.h"
#include "game/ads/all_ads_settings.h"
#include "game/ads/menu_ads_start.h"

namespace tf::stress {

struct StressResult {
  int frames = 0;
  // Counts show calls made, not ads that appeared; the banner calls are left out.
  int shows = 0;
  int cash = 0;
};

inline StressResult run_ads_stress(int frames, unsigned seed) {
  // The static Instance outlives a single run, so it is cleared here and again at the end to keep
  // runs apart.
  AllAdsSettings::Instance = nullptr;
  std::mt19937 rng(seed);
  StressResult out;
  {
    auto world = std::make_unique<World>(WorldOptions{seed});
    device(*world).set_memory_mb(4096);
    device(*world).set_assume_online(true);
    SimAdsConfig config = sim_test_config();
    config.load_delay = 0.01;
    config.video_seconds = 0.05;
    config.close_delay = 0;
    auto backend = std::make_unique<SimAdBackend>(config);
    // Taken before the move: ownership passes on, but the backend object stays at the same
    // address.
    SimAdBackend& sim = *backend;
    add_ad_services(*world, std::move(backend));
    sim.dispatcher().set_wait_for_delivery(false);
    world->scenes().add(0, "Loader", [](World& w) {
      auto* a = w.create_object("AllAdsSettings")->add_component<AllAdsSettings>();
      a->isShowLogs = true;
      a->BannerAdUnitId = a->RectBannerAdUnitId = a->interstitialAdUnitId = "u";
      a->interstitialAdUnitIdSplash = a->rewardedAdUnitId = a->vantorId = "u";
    });
    world->scenes().add(1, "MainMenu", [](World& w) { w.create_object("Menu")->add_component<MenuAdsStart>(); });
    world->scenes().add(2, "Battle", [](World& w) { w.create_object("GameManager"); });
    // Of the three scenes only Loader creates the settings object, so it loads first; the loop
    // uses Instance in whichever scene is active.
    world->load_scene_now(0);
    world->load_scene_now(1);
    std::uniform_real_distribution<double> delay(0, 0.03);
    for (int f = 0; f < frames; ++f) {
      // Up to 0.03 s is nearly two frames of 1/60 s, so loads finish at varying points between
      // frames.
      sim.config().load_delay = delay(rng);
      sim.config().reward_before_close = rng() % 2;
      AllAdsSettings* a = AllAdsSettings::Instance.get();
      switch (rng() % 9) {
        case 0: a->ShowVantorThanPlexadRewardedVideo(); ++out.shows; break;
        case 1: a->showInterstitialThanVantor(); ++out.shows; break;
        case 2: a->ShowRewardedAd(); ++out.shows; break;
        case 3: a->ShowBanner(AdPosition::TopLeft); a->ShowRectBanner(AdPosition::BottomLeft); break;
        case 4: sim.end_showing(static_cast<SimAdBackend::Ending>(rng() % 4)); break;
        case 5: a->RequestBannerAd(AdPosition::Top); a->RequestRewardedAd(); break;
        case 6: a->isShowLogs = !a->isShowLogs; break;
        // One in 9 times one in 8 gives a scene load about every 72 frames, or some 42 in 3000.
        case 7: if (rng() % 8 == 0) world->load_scene(rng() % 2 ? "MainMenu" : "Battle"); break;
        default: a->LogEvent("stress"); break;
      }
      world->run_frame(1.0 / 60);
      ++out.frames;
    }
    // Read while the world still exists, since prefs are reached through it.
    out.cash = prefs(*world).get_int("KillPrice");
    // The world goes with call-backs still in flight.
    AllAdsSettings::Instance.get()->RequestInterstitialAd2();
  }
  AllAdsSettings::Instance = nullptr;
  return out;
}

}  // namespace tf::stress
