#pragma once
// The simulated ad backend: both ad networks and the analytics service over one call-back
// dispatcher, with the controls the console and tests drive them by.
#include <memory>
#include <string>
#include <vector>

#include "engine/backends/sim/sim_ad_network.h"
#include "engine/backends/sim/sim_analytics.h"
#include "engine/backends/sim/sim_video_network.h"
#include "engine/platform/ad_backend.h"

namespace tf {

class SimAdBackend : public AdBackend {
 public:
  // Analytics lines go to `analytics_path` (empty: nowhere).
  explicit SimAdBackend(SimAdsConfig config = {}, std::string analytics_path = {});
  ~SimAdBackend() override;
  const char* name() const override { return "simulated"; }
  AdNetwork& primary() override { return primary_; }
  VideoNetwork& video() override { return video_; }
  Analytics& analytics() override { return analytics_; }
  void update(double now) override;
  void on_screen(std::vector<VisibleAd>& out) const override;
  void user_close(uint64_t id) override;
  void shutdown() override { dispatcher_->stop(); }
  void set_fill(bool on) override { config_.fill = on; }
  void register_commands(CommandHost& console) override;

  SimAdsConfig& config() { return config_; }
  SimDispatcher& dispatcher() { return *dispatcher_; }
  SimAdNetwork& sim_primary() { return primary_; }
  SimVideoNetwork& sim_video() { return video_; }
  SimAnalytics& sim_analytics() { return analytics_; }
  // The showing full-screen ad of either network ends: completed, skipped (left early) or, for
  // "error", failed (primary) / ended in the unknown state (video network). False when none shows.
  enum class Ending { Complete, Skip, Close, Error };
  bool end_showing(Ending how);
  // One line per ad object and placement, then what shows.
  std::vector<std::string> describe() const;
  double now() const { return now_; }

 private:
  SimAdsConfig config_;
  double now_ = 0;
  std::unique_ptr<SimDispatcher> dispatcher_;
  SimAdNetwork primary_;
  SimVideoNetwork video_;
  SimAnalytics analytics_;
};

}  // namespace tf
