#pragma once
// The simulated secondary video network: start-up and placement loads finish after a delay with
// the configured outcome; a shown video ends by itself (completed) or is left early (skipped).
#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "engine/backends/sim/sim_ads_config.h"
#include "engine/backends/sim/sim_dispatcher.h"
#include "engine/platform/ad_backend.h"

namespace tf {

class SimVideoNetwork : public VideoNetwork {
 public:
  static constexpr const char* kRewarded = "rewardedVideo";
  static constexpr const char* kInterstitial = "video";

  SimVideoNetwork(SimDispatcher& dispatcher, SimAdsConfig& config, const double& now)
      : dispatcher_(dispatcher), config_(config), now_(now), state_(std::make_shared<State>()) {}
  const char* name() const override { return "simulated video"; }
  void initialize(const std::string& game_id, bool test_mode, std::shared_ptr<VideoListener> listener) override;
  bool is_initialized() const override { return state_->initialized; }
  void load(const std::string& placement, std::shared_ptr<VideoListener> listener) override;
  void show(const std::string& placement, std::shared_ptr<VideoListener> listener) override;

  // Main thread, each frame: ends a video whose time is up.
  void update();
  void on_screen(std::vector<VisibleAd>& out) const;
  // Ends the showing video with `state`; false when none shows.
  bool finish_showing(VideoShowState state);
  bool click_showing();
  bool user_close(uint64_t id);
  // The placement showing now ("" when none), and whether a placement has a video ready.
  const std::string& showing() const { return showing_; }
  bool ready(const std::string& placement) const;
  // The id the overlay knows the showing video by.
  static constexpr uint64_t kShowId = ~0ull;

 private:
  // Read by call-backs on the worker, so shared with them.
  struct State {
    std::atomic<bool> initialized{false};
    std::atomic<bool> rewarded_ready{false};
    std::atomic<bool> interstitial_ready{false};
  };
  std::atomic<bool>* ready_flag(const std::string& placement) const;
  void deliver(double due, std::function<void()> fn) { dispatcher_.schedule(due, std::move(fn)); }

  SimDispatcher& dispatcher_;
  SimAdsConfig& config_;
  const double& now_;
  std::shared_ptr<State> state_;
  bool init_started_ = false;
  std::string showing_;
  std::shared_ptr<VideoListener> show_listener_;
  double shown_at_ = 0;
};

}  // namespace tf
