#pragma once
// The simulated primary ad network: ad objects load after a delay with the configured outcome;
// full-screen ads show until closed (interstitials) or until their video ends (rewarded).
#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/backends/sim/sim_ads_config.h"
#include "engine/backends/sim/sim_dispatcher.h"
#include "engine/platform/ad_backend.h"

namespace tf {

class SimAdNetwork;

// What a call-back in flight shares with its ad object: the destructor clears `alive` under the
// lock, so once it returns no call-back runs or is running.
struct SimAdShared {
  std::mutex mutex;
  bool alive = true;
  PrimaryAdListener listener;
  std::atomic<bool> loaded{false};
  std::atomic<int> in_flight{0};
};

class SimPrimaryAd : public PrimaryAd {
 public:
  SimPrimaryAd(SimAdNetwork& network, uint64_t id, AdFormat format, std::string unit_id, AdScreenPosition position,
               PrimaryAdListener listener);
  ~SimPrimaryAd() override;
  AdFormat format() const override { return format_; }
  void load() override;
  bool is_loaded() const override;
  void show() override;
  void hide() override { visible_ = false; }
  void set_position(AdScreenPosition position) override { position_ = position; }
  bool busy() const override;

  uint64_t id() const { return id_; }
  const std::string& unit_id() const { return unit_id_; }
  AdScreenPosition position() const { return position_; }
  bool visible() const { return visible_; }
  const std::shared_ptr<SimAdShared>& shared() const { return shared_; }

 private:
  SimAdNetwork& network_;
  uint64_t id_;
  AdFormat format_;
  std::string unit_id_;
  AdScreenPosition position_;
  bool visible_ = false;
  std::shared_ptr<SimAdShared> shared_;
};

class SimAdNetwork : public AdNetwork {
 public:
  SimAdNetwork(SimDispatcher& dispatcher, SimAdsConfig& config, const double& now)
      : dispatcher_(dispatcher), config_(config), now_(now) {}
  const char* name() const override { return "simulated"; }
  void initialize() override;
  std::unique_ptr<PrimaryAd> create(AdFormat format, const std::string& unit_id, AdScreenPosition position,
                                    PrimaryAdListener listener) override;
  AdTestIds test_ids() const override;

  // Main thread, each frame: ends a rewarded video whose time is up.
  void update();
  void on_screen(std::vector<VisibleAd>& out) const;
  // The showing full-screen ad: finished (rewarded: reward and closed; interstitial: closed),
  // closed early (closed only) or failed (failed to show). False when none shows.
  bool finish_showing(bool completed);
  bool fail_showing(const std::string& message);
  bool user_close(uint64_t id);
  const SimPrimaryAd* showing() const;
  // Every live ad object.
  std::vector<const SimPrimaryAd*> ads() const;
  bool initialized() const { return initialized_; }
  bool fill() const { return config_.fill; }

 private:
  friend class SimPrimaryAd;
  void forget(SimPrimaryAd& ad);
  void start_load(SimPrimaryAd& ad);
  void start_show(SimPrimaryAd& ad);
  // Runs `fn` on the ad's listener at `due` unless the ad is gone by then.
  void deliver(SimPrimaryAd& ad, double due, std::function<void(PrimaryAdListener&, SimAdShared&)> fn);

  SimDispatcher& dispatcher_;
  SimAdsConfig& config_;
  const double& now_;
  bool initialized_ = false;
  uint64_t next_id_ = 1;
  std::map<uint64_t, SimPrimaryAd*> ads_;
  uint64_t showing_ = 0;
  double shown_at_ = 0;
};

}  // namespace tf
