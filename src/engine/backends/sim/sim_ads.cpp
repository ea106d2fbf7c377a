/*
 * Ties the two simulated ad networks and the analytics service to one dispatcher and one clock.
 * The networks hold references to config_ and now_, so a changed setting or a new frame time
 * reaches them without a call. Each frame, update moves the clock, lets the networks end what has
 * run its time, then pumps the call-backs that are due.
 */
#include "engine/backends/sim/sim_ads.h"

#include "engine/core/log.h"

namespace tf {

SimAdBackend::SimAdBackend(SimAdsConfig config, std::string analytics_path)
    : config_(std::move(config)),
      dispatcher_(std::make_unique<SimDispatcher>(config_.worker_thread)),
      primary_(*dispatcher_, config_, now_),
      video_(*dispatcher_, config_, now_),
      analytics_(*dispatcher_, config_, now_, std::move(analytics_path)) {}

// Members die in reverse order of declaration, so without this reset the networks would be
// destroyed while the worker could still run their call-backs.
SimAdBackend::~SimAdBackend() {
  // The worker first: call-backs still due are dropped, one running now finishes.
  dispatcher_.reset();
}

void SimAdBackend::update(double now) {
  now_ = now;
  dispatcher_->set_worker_thread(config_.worker_thread);
  primary_.update();
  video_.update();
  // Pumped last, so the call-backs of a video that ended in the lines above, due at now_, go out
  // in this same frame.
  dispatcher_->pump(now_);
}

void SimAdBackend::on_screen(std::vector<VisibleAd>& out) const {
  primary_.on_screen(out);
  video_.on_screen(out);
}

void SimAdBackend::user_close(uint64_t id) {
  if (!primary_.user_close(id)) video_.user_close(id);
}

bool SimAdBackend::end_showing(Ending how) {
  // The primary network is asked first; Skip and Close both count as an early close there, and
  // both become Skipped below.
  if (primary_.showing()) {
    if (how == Ending::Error) return primary_.fail_showing("the video could not be played");
    return primary_.finish_showing(how == Ending::Complete);
  }
  VideoShowState state = how == Ending::Complete ? VideoShowState::Completed
                         : how == Ending::Error  ? VideoShowState::Unknown
                                                 : VideoShowState::Skipped;
  return video_.finish_showing(state);
}

std::vector<std::string> SimAdBackend::describe() const {
  std::vector<std::string> out;
  for (const SimPrimaryAd* ad : primary_.ads()) {
    std::string state = primary_.showing() == ad ? "showing" : ad->is_loaded() ? "loaded" : "not loaded";
    bool banner = ad->format() == AdFormat::Banner || ad->format() == AdFormat::MediumRectangle;
    if (banner) {
      AdSizeDp size = ad_size_dp(ad->format());
      state += cat(ad->visible() ? ", shown" : ", hidden", " at ", ad_position_name(ad->position()), " ", size.width, "x",
                   size.height, " dp");
    }
    out.push_back(cat("ad ", ad->id(), " ", ad_format_name(ad->format()), ": ", state));
  }
  for (const char* p : {SimVideoNetwork::kRewarded, SimVideoNetwork::kInterstitial}) {
    std::string state = video_.showing() == p ? "showing" : video_.ready(p) ? "loaded" : "not loaded";
    out.push_back(cat("video ", p, ": ", state));
  }
  std::string showing = "showing: none";
  if (const SimPrimaryAd* ad = primary_.showing()) showing = cat("showing: ", ad_format_name(ad->format()));
  else if (!video_.showing().empty()) showing = cat("showing: video ", video_.showing());
  out.push_back(showing);
  return out;
}

}  // namespace tf
