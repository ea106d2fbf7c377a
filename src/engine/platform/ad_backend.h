#pragma once
// One backend of the ad services: the primary ad network, the secondary video network and the
// analytics service, plus what the backend has on screen (the game draws its placeholders).
#include <cstdint>
#include <string>
#include <vector>

#include "engine/platform/ad_network.h"
#include "engine/platform/analytics.h"
#include "engine/platform/video_network.h"

namespace tf {

class CommandHost;

// An ad the backend shows now.
struct VisibleAd {
  enum class Kind { Banner, FullScreen } kind = Kind::Banner;
  uint64_t id = 0;
  std::string label;  // "Banner", "Interstitial", "Rewarded video"...
  AdFormat format = AdFormat::Banner;
  AdScreenPosition position = AdScreenPosition::Top;
  // Full-screen ads: seconds until the close button works (0: it works now), or until the
  // video ends when it ends by itself.
  double seconds_left = 0;
  double duration = 0;  // the whole of that countdown
  bool closable = false;
  bool ends_by_itself = false;
};

class AdBackend {
 public:
  virtual ~AdBackend() = default;
  virtual const char* name() const = 0;
  virtual AdNetwork& primary() = 0;
  virtual VideoNetwork& video() = 0;
  virtual Analytics& analytics() = 0;
  // Main thread, at the start of every frame: timers and due call-backs, at real time `now`.
  virtual void update(double now) { (void)now; }
  // The ads on screen, banners first, then at most one full-screen ad.
  virtual void on_screen(std::vector<VisibleAd>& out) const { (void)out; }
  // The player closed full-screen ad `id` (its close button or a key); ignored while it cannot
  // be closed.
  virtual void user_close(uint64_t id) { (void)id; }
  // Whether the networks have ads to give: off, every load fails with "no fill" and nothing shows
  // (the player's "sample ads" switch).
  virtual void set_fill(bool on) { (void)on; }
  // Stops call-back threads; nothing is delivered afterwards (world shutdown).
  virtual void shutdown() {}
  // The backend's console commands ("ads").
  virtual void register_commands(CommandHost& console) { (void)console; }
};

}  // namespace tf
