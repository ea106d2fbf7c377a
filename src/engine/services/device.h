#pragma once
// Device services: system memory, quality level, screen resolution, network reachability and
// the debug-build flag. Game code reaches them with tf::device(world).
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/scene/module.h"

namespace tf {

// What each level changes (shadows, effects, draw distance) is up to the renderer.
enum class QualityLevel : uint8_t { Low = 0, Medium = 1, High = 2 };

// "Low", "Medium", "High".
const char* quality_name(QualityLevel level);
// Case-insensitive name, or the index 0..2.
bool parse_quality(std::string_view text, QualityLevel& level);

struct DeviceOptions {
  // System memory in MB; 0 reads it from the OS (--memory-mb).
  int memory_mb = 0;
  // The network counts as not reachable whatever the OS says (--offline).
  bool offline = false;
  QualityLevel quality = QualityLevel::High;
};

// Screen size in pixels.
struct Resolution {
  int width = 0;
  int height = 0;
};

class Device : public EngineModule {
 public:
  explicit Device(const DeviceOptions& options = {});
  const char* name() const override { return "device"; }
  void on_attach(World& world) override { world_ = &world; }
  void register_commands(CommandHost& console) override;

  // System memory in MB: the override, else the OS's figure.
  int system_memory_mb() const { return memory_mb_; }
  void set_memory_mb(int mb);

  QualityLevel quality() const { return quality_; }
  // Sets the level and tells every listener (the renderer) when it changes.
  void set_quality(QualityLevel level);
  int add_quality_listener(std::function<void(QualityLevel)> listener);
  void remove_quality_listener(int id);

  // The screen game code lays out against (the window's drawable size, or the virtual screen).
  Resolution screen_resolution() const;

  // The OS's view of whether a network is up (refreshed at most every few seconds), or false
  // when forced offline.
  bool network_reachable() const;
  void set_offline(bool offline) { offline_ = offline; }
  // Tests: the network counts as reachable whatever the OS says (being offline still wins).
  void set_assume_online(bool on) { assume_online_ = on; }
  bool offline() const { return offline_; }

  // True in development builds (anything but Release).
  static bool debug_build();

 private:
  World* world_ = nullptr;
  int memory_mb_ = 0;
  bool offline_ = false;
  bool assume_online_ = false;
  QualityLevel quality_ = QualityLevel::High;
  std::vector<std::pair<int, std::function<void(QualityLevel)>>> listeners_;
  int next_listener_ = 1;
  mutable std::optional<std::chrono::steady_clock::time_point> checked_at_;
  mutable bool reachable_ = false;
};

// The memory the OS reports, in MB (0 when it cannot tell).
int os_memory_mb();
// True when an interface other than loopback is up and has an address.
bool os_network_reachable();

// The world's device services; a world made without create_engine gets defaults on first use.
Device& device(World& world);

}  // namespace tf
