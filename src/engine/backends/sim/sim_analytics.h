#pragma once
// The simulated analytics service: the dependency check reports after a delay on the call-back
// thread; events go, one JSON object a line ({"event": NAME, "time": UTC}), to a file
// (analytics.jsonl in the data folder), flushed per line. Events logged before collection is
// switched on are dropped, as the real service drops them.
#include <atomic>
#include <cstdio>
#include <string>
#include <string_view>

#include "engine/backends/sim/sim_ads_config.h"
#include "engine/backends/sim/sim_dispatcher.h"
#include "engine/platform/analytics.h"

namespace tf {

// One JSON object a line: {"event":"NAME","time":"2024-05-01T12:00:00.000Z"}. Names are text
// inside the object only; invalid UTF-8 is replaced, never rejected.
std::string analytics_event_line(std::string_view name, std::string_view utc_time);
// Now, as "YYYY-MM-DDTHH:MM:SS.mmmZ".
std::string utc_timestamp();

class SimAnalytics : public Analytics {
 public:
  // `path` empty: events are counted but written nowhere.
  SimAnalytics(SimDispatcher& dispatcher, SimAdsConfig& config, const double& now, std::string path)
      : dispatcher_(dispatcher), config_(config), now_(now), path_(std::move(path)) {}
  ~SimAnalytics() override;
  const char* name() const override { return "simulated analytics"; }
  void check_dependencies(std::function<void(DependencyStatus)> done) override;
  void set_collection_enabled(bool on) override { collecting_ = on; }
  bool collection_enabled() const override { return collecting_; }
  void log_event(std::string_view name) override;

  const std::string& path() const { return path_; }
  uint64_t events_written() const { return written_; }
  uint64_t events_dropped() const { return dropped_; }

 private:
  bool write_line(const std::string& line, std::string& error);

  SimDispatcher& dispatcher_;
  SimAdsConfig& config_;
  const double& now_;
  std::string path_;
  std::FILE* file_ = nullptr;
  std::atomic<bool> collecting_{false};
  bool failing_ = false;  // the last write failed (said once until one succeeds)
  uint64_t written_ = 0;
  uint64_t dropped_ = 0;
};

}  // namespace tf
