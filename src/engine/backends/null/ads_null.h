#pragma once
// No ad network at all (--ads off, and worlds made without the engine set-up): ads never load
// and no call-back ever comes; the video network never starts; analytics drops every event.
#include <memory>

#include "engine/platform/ad_backend.h"

namespace tf {

class NullAdNetwork : public AdNetwork {
 public:
  const char* name() const override { return "none"; }
  void initialize() override {}
  std::unique_ptr<PrimaryAd> create(AdFormat format, const std::string& unit_id, AdScreenPosition position,
                                    PrimaryAdListener listener) override;
  AdTestIds test_ids() const override { return {"none", "none", "none", "none"}; }
};

class NullVideoNetwork : public VideoNetwork {
 public:
  const char* name() const override { return "none"; }
  void initialize(const std::string&, bool, std::shared_ptr<VideoListener>) override {}
  bool is_initialized() const override { return false; }
  void load(const std::string&, std::shared_ptr<VideoListener>) override {}
  void show(const std::string&, std::shared_ptr<VideoListener>) override {}
};

class NullAnalytics : public Analytics {
 public:
  const char* name() const override { return "none"; }
  // The check never completes: there is no service to check.
  void check_dependencies(std::function<void(DependencyStatus)>) override {}
  void set_collection_enabled(bool on) override { on_ = on; }
  bool collection_enabled() const override { return on_; }
  void log_event(std::string_view) override {}

 private:
  bool on_ = false;
};

class NullAdBackend : public AdBackend {
 public:
  const char* name() const override { return "none"; }
  AdNetwork& primary() override { return primary_; }
  VideoNetwork& video() override { return video_; }
  Analytics& analytics() override { return analytics_; }
  // "ads" says there is no network, so scripts that list ads also run with --ads off.
  void register_commands(CommandHost& console) override;

 private:
  NullAdNetwork primary_;
  NullVideoNetwork video_;
  NullAnalytics analytics_;
};

}  // namespace tf
