#include "engine/platform/ad_services.h"

#include <algorithm>
#include <stdexcept>

#include "engine/input/input_module.h"
#include "engine/scene/world.h"

namespace tf {

AdServices::AdServices(std::unique_ptr<AdBackend> backend) : backend_(std::move(backend)) {
  if (!backend_) throw std::invalid_argument("the ad services need a backend");
}

AdServices::~AdServices() {
  // The backend's call-back thread stops before the queue it posts to goes.
  backend_.reset();
}

void AdServices::on_platform_events(World& world) {
  // Work posted by call-backs of earlier frames, then this frame's due call-backs (their work
  // runs next frame: a call-back never changes game state inside the frame it arrives in).
  queue_->run_all();
  backend_->update(world.time().real_time);
  refresh_visible();
  take_input(world);
  hold_game(world);
}

void AdServices::on_shutdown(World&) {
  // Objects are gone by now (and their ad objects with them): stop the call-back thread, drop
  // what it queued.
  backend_->shutdown();
  queue_->clear();
  visible_.clear();
}

void AdServices::refresh_visible() {
  visible_.clear();
  backend_->on_screen(visible_);
}

bool AdServices::full_screen_showing() const {
  return std::any_of(visible_.begin(), visible_.end(),
                     [](const VisibleAd& v) { return v.kind == VisibleAd::Kind::FullScreen; });
}

UiRect AdServices::ad_rect(const VisibleAd& ad) const { return ad_screen_rect(world_ ? world_->screen() : Screen{}, ad); }

UiRect ad_screen_rect(const Screen& s, const VisibleAd& ad) {
  float W = static_cast<float>(s.width), H = static_cast<float>(s.height);
  if (ad.kind == VisibleAd::Kind::FullScreen) return {0, 0, W, H};
  // Density-independent pixels as on a phone whose short side is 480 of them.
  float dp = std::min(W, H) / 480.f;
  AdSizeDp size = ad_size_dp(ad.format);
  float w = size.width * dp, h = size.height * dp;
  float cx = (W - w) * 0.5f, cy = (H - h) * 0.5f;
  switch (ad.position) {
    case AdScreenPosition::Top: return {cx, 0, w, h};
    case AdScreenPosition::Bottom: return {cx, H - h, w, h};
    case AdScreenPosition::TopLeft: return {0, 0, w, h};
    case AdScreenPosition::TopRight: return {W - w, 0, w, h};
    case AdScreenPosition::BottomLeft: return {0, H - h, w, h};
    case AdScreenPosition::BottomRight: return {W - w, H - h, w, h};
    case AdScreenPosition::Center: return {cx, cy, w, h};
  }
  return {0, 0, w, h};
}

UiRect AdServices::close_button_rect() const {
  const Screen& s = world_ ? world_->screen() : Screen{};
  float size = std::min(s.width, s.height) * 0.09f;
  return {s.width - size * 1.3f, size * 0.3f, size, size};
}

void AdServices::take_input(World& world) {
  auto it = std::find_if(visible_.begin(), visible_.end(),
                         [](const VisibleAd& v) { return v.kind == VisibleAd::Kind::FullScreen; });
  if (it == visible_.end()) return;
  InputModule* in = InputModule::of(world);
  if (!in) return;
  bool close = in->key_down("escape") || in->key_down("return") || in->button_down("Jump");
  UiRect button = close_button_rect();
  for (const Touch& t : in->touches()) {
    // Touches are bottom-left based; the close button top-left based.
    Vec2 p{t.position.x, static_cast<float>(world.screen().height) - t.position.y};
    if (t.new_this_frame && button.contains(p)) close = true;
  }
  uint64_t id = it->id;
  in->take_all_input();
  if (close) {
    backend_->user_close(id);
    refresh_visible();
  }
}

void AdServices::hold_game(World& world) {
  if (full_screen_showing()) {
    // Whatever game code sets while the ad shows is what the game returns to.
    if (!holding_ || world.time().time_scale != 0) held_scale_ = world.time().time_scale;
    holding_ = true;
    world.set_time_scale(0);
  } else if (holding_) {
    holding_ = false;
    world.set_time_scale(held_scale_);
  }
}

AdServices* ad_services(World& world) { return world.module<AdServices>(); }

AdServices* add_ad_services(World& world, std::unique_ptr<AdBackend> backend) {
  return world.add_module(std::make_unique<AdServices>(std::move(backend)));
}

}  // namespace tf
