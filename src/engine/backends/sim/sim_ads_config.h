#pragma once
// How the simulated ad networks behave: load delays, outcomes per format and attempt, show
// lengths, and on which thread call-backs arrive.
#include <array>
#include <deque>
#include <string>

namespace tf {

enum class SimOutcome { Loaded, Failed, Never };

// The outcome of one load (or, for the video network's initialisation, of starting up).
struct SimPlan {
  SimOutcome outcome = SimOutcome::Loaded;
  std::string message = "no fill";
};

// Outcomes for one kind of load: scripted attempts first, then the standing one.
struct SimPlans {
  std::deque<SimPlan> next;
  SimPlan standing;
  SimPlan take() {
    if (next.empty()) return standing;
    SimPlan p = next.front();
    next.pop_front();
    return p;
  }
};

struct SimAdsConfig {
  // Real seconds from a load request to its outcome (also the video network's start-up).
  double load_delay = 1.0;
  // A rewarded video (either network) ends by itself after this long, with its reward.
  double video_seconds = 6.0;
  // An interstitial's close button works after this long (at once: a player closes it when
  // they like).
  double close_delay = 0.0;
  // The networks have ads to give (the player's sample ads). Without, every load answers "no
  // fill", and what had loaded stays off screen and does not count as loaded until it is back.
  bool fill = true;
  // A finished rewarded video reports the reward before closing (false: closed first).
  bool reward_before_close = true;
  // The analytics dependency check takes this long and reports `analytics_available`.
  double analytics_delay = 0.2;
  bool analytics_available = true;
  // The primary network's start-up throws (a broken installation).
  bool initialize_throws = false;
  // Call-backs on a worker thread (true) or the main thread.
  bool worker_thread = true;
  // Primary formats by AdFormat number; the video network's start-up and its two placements.
  std::array<SimPlans, 4> primary;
  SimPlans video_init;
  SimPlans video_rewarded;
  SimPlans video_interstitial;
};

// Short delays for quick runs (--ads test).
inline SimAdsConfig sim_test_config() {
  SimAdsConfig c;
  c.load_delay = 0.25;
  c.video_seconds = 2;
  c.close_delay = 0;
  c.analytics_delay = 0.05;
  return c;
}

}  // namespace tf
