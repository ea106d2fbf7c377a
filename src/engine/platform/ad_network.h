#pragma once
// The primary ad network: banner, medium-rectangle banner, interstitial and rewarded ad
// objects. Call-backs arrive on the network's own thread (or the main thread, as the network
// chooses); a receiver that changes game state hands the change to the main thread
// (main_thread_queue.h).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace tf {

enum class AdFormat : uint8_t { Banner = 0, MediumRectangle = 1, Interstitial = 2, Rewarded = 3 };

// "banner", "rect", "interstitial", "rewarded".
const char* ad_format_name(AdFormat format);
// The format of such a name; false for anything else.
bool parse_ad_format(const std::string& text, AdFormat& format);

// Where a banner sits on the screen (the numbers are the game's own screen positions).
enum class AdScreenPosition : int { Top = 0, Bottom = 1, TopLeft = 2, TopRight = 3, BottomLeft = 4, BottomRight = 5, Center = 6 };

// "top", "bottom", "top-left", "top-right", "bottom-left", "bottom-right", "centre".
const char* ad_position_name(AdScreenPosition position);

// Size of a banner format in density-independent pixels (a phone's 360-unit short side).
struct AdSizeDp {
  int width = 0;
  int height = 0;
};
AdSizeDp ad_size_dp(AdFormat format);

// What one ad object reports. Each may be empty. Called on the network's call-back thread.
struct PrimaryAdListener {
  std::function<void()> loaded;
  std::function<void(const std::string& message)> failed_to_load;
  std::function<void(const std::string& message)> failed_to_show;
  std::function<void()> closed;
  std::function<void()> earned_reward;
};

// One ad object. Destroying it (on the main thread) stops it: no call-back runs once the
// destructor has returned, and none is running then.
class PrimaryAd {
 public:
  virtual ~PrimaryAd() = default;
  virtual AdFormat format() const = 0;
  // Starts loading (a fresh request each time).
  virtual void load() = 0;
  // True once loaded and not yet shown (full-screen formats) / while loaded (banners).
  virtual bool is_loaded() const = 0;
  // Banners: shown and hidden at will; full-screen formats: shown once per load.
  virtual void show() = 0;
  virtual void hide() = 0;
  virtual void set_position(AdScreenPosition position) = 0;
  // True while a show runs or its call-backs (reward, closed) are still to come.
  virtual bool busy() const = 0;
};

// The network's published test identifiers, used by debug builds.
struct AdTestIds {
  std::string app_id;
  std::string banner;
  std::string interstitial;
  std::string rewarded;
};

class AdNetwork {
 public:
  virtual ~AdNetwork() = default;
  virtual const char* name() const = 0;
  // Starts the SDK. May throw (a broken installation).
  virtual void initialize() = 0;
  // A new ad object of `format` for `unit_id` (banners at `position`); it loads on load().
  virtual std::unique_ptr<PrimaryAd> create(AdFormat format, const std::string& unit_id, AdScreenPosition position,
                                            PrimaryAdListener listener) = 0;
  virtual AdTestIds test_ids() const = 0;
};

}  // namespace tf
