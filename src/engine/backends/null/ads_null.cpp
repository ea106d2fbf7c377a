/*
 * Provides ads that do nothing: they can be created, loaded and shown without effect, and the
 * listener passed in is dropped, so no call-back follows.
 */
#include "engine/backends/null/ads_null.h"

#include "engine/scene/commands.h"

namespace tf {

namespace {
// An ad object that never loads and never calls back.
class NullAd : public PrimaryAd {
 public:
  explicit NullAd(AdFormat format) : format_(format) {}
  AdFormat format() const override { return format_; }
  void load() override {}
  bool is_loaded() const override { return false; }
  void show() override {}
  void hide() override {}
  void set_position(AdScreenPosition) override {}
  bool busy() const override { return false; }

 private:
  AdFormat format_;
};
}  // namespace

// Returns an object rather than null, so callers can go on to load and show it.
std::unique_ptr<PrimaryAd> NullAdNetwork::create(AdFormat format, const std::string&, AdScreenPosition,
                                                 PrimaryAdListener) {
  return std::make_unique<NullAd>(format);
}

void NullAdBackend::register_commands(CommandHost& console) {
  console.add("ads", "ads: no ad network in this run (--ads off)", [](CommandHost& c, const CommandArgs& a) {
    // The command name is a[0], so "ads" and "ads list" pass and other arguments fail.
    if (a.size() > 2 || (a.size() == 2 && a[1] != "list"))
      return CommandResult::fail("ads: no simulated ad network in this run (--ads off)");
    c.print("ads: none");
    return CommandResult{};
  });
}

}  // namespace tf
