#pragma once
// The secondary video-ad network: placements ("rewardedVideo", "video") that load and show
// full-screen videos, reporting to listeners on the network's call-back thread.
#include <memory>
#include <string>

namespace tf {

// How a shown video ended.
enum class VideoShowState : int { Skipped = 0, Completed = 1, Unknown = 2 };
const char* video_show_state_name(VideoShowState state);

// The three listener roles (initialisation, load, show) in one interface. Every method may run
// on another thread; the network keeps the listener alive while a call-back is due.
class VideoListener {
 public:
  virtual ~VideoListener() = default;
  virtual void on_init_complete() {}
  virtual void on_init_failed(const std::string& error, const std::string& message) { (void)error, (void)message; }
  virtual void on_loaded(const std::string& placement) { (void)placement; }
  virtual void on_load_failed(const std::string& placement, const std::string& error, const std::string& message) {
    (void)placement, (void)error, (void)message;
  }
  virtual void on_show_failed(const std::string& placement, const std::string& error, const std::string& message) {
    (void)placement, (void)error, (void)message;
  }
  virtual void on_show_start(const std::string& placement) { (void)placement; }
  virtual void on_show_click(const std::string& placement) { (void)placement; }
  virtual void on_show_complete(const std::string& placement, VideoShowState state) { (void)placement, (void)state; }
};

class VideoNetwork {
 public:
  virtual ~VideoNetwork() = default;
  virtual const char* name() const = 0;
  // Starts the SDK for `game_id`; `listener` hears how it went.
  virtual void initialize(const std::string& game_id, bool test_mode, std::shared_ptr<VideoListener> listener) = 0;
  // True once initialisation has completed (readable from any thread).
  virtual bool is_initialized() const = 0;
  virtual void load(const std::string& placement, std::shared_ptr<VideoListener> listener) = 0;
  virtual void show(const std::string& placement, std::shared_ptr<VideoListener> listener) = 0;
};

}  // namespace tf
