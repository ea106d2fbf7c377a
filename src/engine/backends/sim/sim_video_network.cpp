/*
 * Plays the secondary video network's part: start-up, loads and shows answer their listener
 * through call-backs scheduled on the dispatcher, not inside the call itself. Start-up must have
 * completed before load can succeed, and a load must have set a placement's ready flag before show
 * can use it. The showing video is main-thread state, ended by update, user_close or
 * finish_showing; the flags in State are atomic because call-backs set them, perhaps on the
 * worker.
 */
#include "engine/backends/sim/sim_video_network.h"

#include <algorithm>

namespace tf {

std::atomic<bool>* SimVideoNetwork::ready_flag(const std::string& placement) const {
  if (placement == kRewarded) return &state_->rewarded_ready;
  if (placement == kInterstitial) return &state_->interstitial_ready;
  return nullptr;
}

bool SimVideoNetwork::ready(const std::string& placement) const {
  std::atomic<bool>* flag = ready_flag(placement);
  return flag && *flag && config_.fill;
}

void SimVideoNetwork::initialize(const std::string& game_id, bool, std::shared_ptr<VideoListener> listener) {
  if (init_started_ || !listener) return;  // the SDK starts once
  init_started_ = true;
  // Taken even when the id turns out to be empty, so that call uses up a scripted start-up too.
  SimPlan plan = config_.video_init.take();
  if (game_id.empty()) plan = {SimOutcome::Failed, "empty game id"};
  // Never leaves init_started_ set, so a later call cannot start the network either.
  if (plan.outcome == SimOutcome::Never) return;
  auto state = state_;
  if (plan.outcome == SimOutcome::Loaded) {
    deliver(now_ + config_.load_delay, [state, listener] {
      state->initialized = true;
      listener->on_init_complete();
    });
  } else {
    deliver(now_ + config_.load_delay,
            [listener, message = plan.message] { listener->on_init_failed("INTERNAL_ERROR", message); });
  }
}

void SimVideoNetwork::load(const std::string& placement, std::shared_ptr<VideoListener> listener) {
  if (!listener) return;
  std::atomic<bool>* flag = ready_flag(placement);
  double due = now_ + config_.load_delay;
  if (!state_->initialized || !flag) {
    const char* error = flag ? "NOT_INITIALIZED" : "INVALID_ARGUMENT";
    deliver(due, [listener, placement, error] { listener->on_load_failed(placement, error, "cannot load " + placement); });
    return;
  }
  // Without fill no plan is taken, so scripted outcomes wait until ads are back.
  SimPlan plan = !config_.fill ? SimPlan{SimOutcome::Failed, "no fill"}
                 : (placement == kRewarded ? config_.video_rewarded : config_.video_interstitial).take();
  if (plan.outcome == SimOutcome::Never) return;
  auto state = state_;
  if (plan.outcome == SimOutcome::Loaded) {
    // The flag points into State; capturing state keeps it alive until the call-back has run.
    deliver(due, [state, flag, listener, placement] {
      *flag = true;
      listener->on_loaded(placement);
    });
  } else {
    deliver(due, [listener, placement, message = plan.message] { listener->on_load_failed(placement, "NO_FILL", message); });
  }
}

void SimVideoNetwork::show(const std::string& placement, std::shared_ptr<VideoListener> listener) {
  if (!listener) return;
  std::atomic<bool>* flag = ready_flag(placement);
  const char* error = nullptr;
  // The first reason that holds is reported; an unknown placement counts as NOT_READY. A refused
  // show leaves the ready flag as it was, so a loaded video can still be shown later.
  if (!state_->initialized) error = "NOT_INITIALIZED";
  else if (!flag || !*flag) error = "NOT_READY";
  else if (!config_.fill) error = "NO_FILL";
  else if (!showing_.empty()) error = "ALREADY_SHOWING";
  if (error) {
    deliver(now_, [listener, placement, error] { listener->on_show_failed(placement, error, "cannot show " + placement); });
    return;
  }
  *flag = false;  // one show per load
  showing_ = placement;
  show_listener_ = listener;
  shown_at_ = now_;
  deliver(now_, [listener, placement] { listener->on_show_start(placement); });
}

bool SimVideoNetwork::finish_showing(VideoShowState state) {
  if (showing_.empty()) return false;
  // Cleared now rather than in the call-back, so a new show can start at once and the end is
  // reported only once.
  auto listener = std::move(show_listener_);
  std::string placement = std::move(showing_);
  showing_.clear();
  show_listener_.reset();
  deliver(now_, [listener, placement, state] { listener->on_show_complete(placement, state); });
  return true;
}

bool SimVideoNetwork::click_showing() {
  if (showing_.empty()) return false;
  deliver(now_, [listener = show_listener_, placement = showing_] { listener->on_show_click(placement); });
  return true;
}

bool SimVideoNetwork::user_close(uint64_t id) {
  if (id != kShowId || showing_.empty()) return false;
  if (showing_ == kInterstitial && now_ - shown_at_ < config_.close_delay) return false;
  return finish_showing(VideoShowState::Skipped);
}

void SimVideoNetwork::update() {
  // Shown at 10.0 with video_seconds 6, a video ends in the first frame at 16.0 or later.
  if (!showing_.empty() && now_ - shown_at_ >= config_.video_seconds) finish_showing(VideoShowState::Completed);
}

void SimVideoNetwork::on_screen(std::vector<VisibleAd>& out) const {
  if (showing_.empty()) return;
  VisibleAd v;
  v.kind = VisibleAd::Kind::FullScreen;
  v.id = kShowId;
  v.format = showing_ == kRewarded ? AdFormat::Rewarded : AdFormat::Interstitial;
  double elapsed = now_ - shown_at_;
  v.label = showing_ == kRewarded ? "Rewarded video (video network)" : "Video ad (video network)";
  v.seconds_left = std::max(0.0, config_.video_seconds - elapsed);
  v.duration = config_.video_seconds;
  v.ends_by_itself = true;
  // Matches user_close, which holds only an interstitial to close_delay.
  v.closable = showing_ == kRewarded || elapsed >= config_.close_delay;
  out.push_back(std::move(v));
}

}  // namespace tf
