/*
 * Simulates an ad network whose loads succeed, fail or stay unanswered as the configured plans
 * say. An ad's load() and show() go to the network, which reports outcomes through deliver(): a
 * call-back scheduled on the dispatcher, not a direct call. The caller owns the ads and the
 * network keeps plain pointers to them, so it must outlive them. One full-screen ad can show at a
 * time, held in showing_ with 0 for none; update() has to be called for rewarded videos to end by
 * themselves.
 */
#include "engine/backends/sim/sim_ad_network.h"

#include <algorithm>
#include <stdexcept>

namespace tf {

// ---------------------------------------------------------------- ad objects

SimPrimaryAd::SimPrimaryAd(SimAdNetwork& network, uint64_t id, AdFormat format, std::string unit_id,
                           AdScreenPosition position, PrimaryAdListener listener)
    : network_(network), id_(id), format_(format), unit_id_(std::move(unit_id)), position_(position),
      shared_(std::make_shared<SimAdShared>()) {
  shared_->listener = std::move(listener);
}

SimPrimaryAd::~SimPrimaryAd() {
  {
    // Waits for a call-back of this ad that runs right now; none runs after.
    std::lock_guard lock(shared_->mutex);
    // Call-backs still scheduled share this state and outlive the ad; they find alive false and
    // skip the listener.
    shared_->alive = false;
    shared_->listener = {};
  }
  network_.forget(*this);
}

// Without fill a loaded ad reads as not loaded, but its flag is kept, so it counts again once fill
// returns.
bool SimPrimaryAd::is_loaded() const { return shared_->loaded && network_.fill(); }

void SimPrimaryAd::load() { network_.start_load(*this); }

void SimPrimaryAd::show() {
  // Banner formats take no full-screen slot and get no closed call. They may be shown before they
  // are loaded: on_screen() lists them once both hold.
  if (format_ == AdFormat::Banner || format_ == AdFormat::MediumRectangle) {
    visible_ = true;
    return;
  }
  network_.start_show(*this);
}

// True while the ad is on screen or has call-backs that haven't finished.
bool SimPrimaryAd::busy() const { return network_.showing_ == id_ || shared_->in_flight > 0; }

// ---------------------------------------------------------------- network

void SimAdNetwork::initialize() {
  if (config_.initialize_throws) throw std::runtime_error("ad SDK: initialisation failed (simulated)");
  initialized_ = true;
}

std::unique_ptr<PrimaryAd> SimAdNetwork::create(AdFormat format, const std::string& unit_id,
                                                AdScreenPosition position, PrimaryAdListener listener) {
  auto ad = std::make_unique<SimPrimaryAd>(*this, next_id_++, format, unit_id, position, std::move(listener));
  ads_[ad->id()] = ad.get();
  return ad;
}

AdTestIds SimAdNetwork::test_ids() const {
  return {"test-app~0000000000", "test/banner", "test/interstitial", "test/rewarded"};
}

void SimAdNetwork::forget(SimPrimaryAd& ad) {
  ads_.erase(ad.id());
  // An ad destroyed while showing frees the slot, otherwise no other could show; its listener
  // hears nothing.
  if (showing_ == ad.id()) showing_ = 0;
}

void SimAdNetwork::deliver(SimPrimaryAd& ad, double due, std::function<void(PrimaryAdListener&, SimAdShared&)> fn) {
  std::shared_ptr<SimAdShared> shared = ad.shared();
  // Counted at scheduling, so busy() is true at once; the count drops after the call-back, also
  // for a destroyed ad.
  ++shared->in_flight;
  dispatcher_.schedule(due, [shared, fn = std::move(fn)] {
    std::lock_guard lock(shared->mutex);
    if (shared->alive) fn(shared->listener, *shared);
    --shared->in_flight;
  });
}

void SimAdNetwork::start_load(SimPrimaryAd& ad) {
  // A new load gives up the earlier one at once, even if the new one then fails.
  ad.shared()->loaded = false;
  // A plan is taken only when there is fill; without it the planned outcomes stay for later loads.
  SimPlan plan = config_.fill ? config_.primary[static_cast<int>(ad.format())].take() : SimPlan{SimOutcome::Failed, "no fill"};
  if (ad.unit_id().empty()) plan = {SimOutcome::Failed, "empty ad unit id"};
  // Nothing is scheduled, so the listener never hears of this load and busy() doesn't count it.
  if (plan.outcome == SimOutcome::Never) return;
  double due = now_ + config_.load_delay;
  if (plan.outcome == SimOutcome::Loaded) {
    deliver(ad, due, [](PrimaryAdListener& l, SimAdShared& s) {
      // Set just before the listener runs, so the ad can be shown from inside its loaded
      // call-back.
      s.loaded = true;
      if (l.loaded) l.loaded();
    });
  } else {
    deliver(ad, due, [message = plan.message](PrimaryAdListener& l, SimAdShared&) {
      if (l.failed_to_load) l.failed_to_load(message);
    });
  }
}

void SimAdNetwork::start_show(SimPrimaryAd& ad) {
  if (!ad.is_loaded() || showing_ != 0) {
    std::string why = showing_ != 0 ? "another ad is showing" : config_.fill ? "the ad is not loaded" : "no fill";
    deliver(ad, now_, [why](PrimaryAdListener& l, SimAdShared&) {
      if (l.failed_to_show) l.failed_to_show(why);
    });
    return;
  }
  ad.shared()->loaded = false;  // one show per load
  showing_ = ad.id();
  shown_at_ = now_;
}

const SimPrimaryAd* SimAdNetwork::showing() const {
  auto it = ads_.find(showing_);
  return it == ads_.end() ? nullptr : it->second;
}

bool SimAdNetwork::finish_showing(bool completed) {
  auto it = ads_.find(showing_);
  if (it == ads_.end()) return false;
  SimPrimaryAd& ad = *it->second;
  // The slot is freed before the call-backs are scheduled, so a listener may show another ad from
  // closed.
  showing_ = 0;
  auto reward = [](PrimaryAdListener& l, SimAdShared&) {
    if (l.earned_reward) l.earned_reward();
  };
  auto closed = [](PrimaryAdListener& l, SimAdShared&) {
    if (l.closed) l.closed();
  };
  // Only a rewarded ad watched to its end earns; user_close() passes false, so leaving early gives
  // just closed. The setting decides whether the reward is scheduled before or after it.
  bool rewarded = completed && ad.format() == AdFormat::Rewarded;
  if (rewarded && config_.reward_before_close) deliver(ad, now_, reward);
  deliver(ad, now_, closed);
  if (rewarded && !config_.reward_before_close) deliver(ad, now_, reward);
  return true;
}

bool SimAdNetwork::fail_showing(const std::string& message) {
  auto it = ads_.find(showing_);
  if (it == ads_.end()) return false;
  showing_ = 0;
  deliver(*it->second, now_, [message](PrimaryAdListener& l, SimAdShared&) {
    if (l.failed_to_show) l.failed_to_show(message);
  });
  return true;
}

bool SimAdNetwork::user_close(uint64_t id) {
  const SimPrimaryAd* ad = showing();
  if (!ad || ad->id() != id) return false;
  // Interstitials close once their countdown is over; a video may be left at any time.
  if (ad->format() == AdFormat::Interstitial && now_ - shown_at_ < config_.close_delay) return false;
  return finish_showing(false);
}

void SimAdNetwork::update() {
  const SimPrimaryAd* ad = showing();
  // With video_seconds at 30 and a start at 100, the first update at 130 or later ends the video.
  // Interstitials stay until user_close().
  if (ad && ad->format() == AdFormat::Rewarded && now_ - shown_at_ >= config_.video_seconds) finish_showing(true);
}

void SimAdNetwork::on_screen(std::vector<VisibleAd>& out) const {
  for (auto& [id, ad] : ads_) {
    bool banner = ad->format() == AdFormat::Banner || ad->format() == AdFormat::MediumRectangle;
    if (!banner || !ad->visible() || !ad->is_loaded()) continue;
    VisibleAd v;
    v.kind = VisibleAd::Kind::Banner;
    v.id = id;
    v.format = ad->format();
    v.position = ad->position();
    v.label = ad->format() == AdFormat::Banner ? "Banner ad" : "Medium rectangle ad";
    out.push_back(std::move(v));
  }
  if (const SimPrimaryAd* ad = showing()) {
    VisibleAd v;
    v.kind = VisibleAd::Kind::FullScreen;
    v.id = ad->id();
    v.format = ad->format();
    double elapsed = now_ - shown_at_;
    if (ad->format() == AdFormat::Rewarded) {
      v.label = "Rewarded video ad";
      v.seconds_left = std::max(0.0, config_.video_seconds - elapsed);
      v.duration = config_.video_seconds;
      v.ends_by_itself = true;
      v.closable = true;
    } else {
      v.label = "Interstitial ad";
      // With a close_delay of 5, after 3 seconds 2 are left and the ad can't be closed; after 7
      // the max gives 0 and it can, in step with the test in user_close().
      v.seconds_left = std::max(0.0, config_.close_delay - elapsed);
      v.duration = config_.close_delay;
      v.closable = v.seconds_left <= 0;
    }
    out.push_back(std::move(v));
  }
}

std::vector<const SimPrimaryAd*> SimAdNetwork::ads() const {
  std::vector<const SimPrimaryAd*> out;
  // These pointers are not owned and hold only as long as their ads live.
  for (auto& [id, ad] : ads_) out.push_back(ad);
  return out;
}

}  // namespace tf
