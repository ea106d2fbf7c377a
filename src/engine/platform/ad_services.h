#pragma once
// AdServices: the ad networks and the analytics service of this run, behind one backend
// (simulated, or none at all), and the queue that brings their call-backs' work to the main
// thread. Every frame, at its start and whatever the time scale, it runs the queued work, lets
// the backend deliver due call-backs (those land in the next frame's queue run), and, while a
// full-screen ad shows, takes all input (touches, mouse, keys, gamepad) and holds the game: the
// time scale stays 0 until the ad closes and then returns to what it was (or to what game code
// set meanwhile). The ads' own timers run on real time. Game code reaches it with
// tf::ad_services(world); engine set-up picks the backend.
#include <memory>
#include <vector>

#include "engine/platform/ad_backend.h"
#include "engine/platform/main_thread_queue.h"
#include "engine/scene/module.h"
#include "engine/scene/screen.h"
#include "engine/ui/ui_types.h"

namespace tf {


class AdServices : public EngineModule {
 public:
  // Needs a backend (the "no network" one stands for none).
  explicit AdServices(std::unique_ptr<AdBackend> backend);
  ~AdServices() override;
  const char* name() const override { return "ads"; }
  void on_attach(World& world) override { world_ = &world; }
  void on_platform_events(World& world) override;
  void on_shutdown(World& world) override;
  void register_commands(CommandHost& console) override { backend_->register_commands(console); }

  AdBackend& backend() { return *backend_; }
  AdNetwork& primary() { return backend_->primary(); }
  VideoNetwork& video() { return backend_->video(); }
  Analytics& analytics() { return backend_->analytics(); }
  // Shared with call-back threads, which post to it.
  const std::shared_ptr<MainThreadQueue>& main_thread() const { return queue_; }

  // What shows, as of this frame's start (refreshed by refresh_visible()).
  const std::vector<VisibleAd>& visible() const { return visible_; }
  void refresh_visible();
  bool full_screen_showing() const;
  // Where a visible ad is drawn, in screen pixels (origin top-left), and its close button.
  UiRect ad_rect(const VisibleAd& ad) const;
  UiRect close_button_rect() const;

 private:
  void take_input(World& world);
  void hold_game(World& world);

  World* world_ = nullptr;
  std::unique_ptr<AdBackend> backend_;
  std::shared_ptr<MainThreadQueue> queue_ = std::make_shared<MainThreadQueue>();
  std::vector<VisibleAd> visible_;
  bool holding_ = false;
  float held_scale_ = 1;
};

// Where an ad of `ad`'s kind, format and position shows on `screen`, in screen pixels (origin
// top-left): what AdServices::ad_rect answers, for layouts that keep room for an ad.
UiRect ad_screen_rect(const Screen& screen, const VisibleAd& ad);

// The world's ad services, or null in a world made without them (its ads stay off).
AdServices* ad_services(World& world);

// Adds the ad services over `backend`. Call after the input module and before the UI module: the
// full-screen ad takes input before any widget sees it.
AdServices* add_ad_services(World& world, std::unique_ptr<AdBackend> backend);
// The placeholder drawing: add after the UI module.
void add_ad_overlay(World& world);

}  // namespace tf
