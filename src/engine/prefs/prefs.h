#pragma once
// The preference store as an engine module, and how game code reaches it:
//   tf::prefs(world).get_int("KillPrice")
//   tf::prefs(world).write_all({{"KillPrice", cash - price}, {"TankPurchase3", 1}});
//   tf::prefs(world).apply(PrefChange("a win's credit").add("KillPrice", 3000, 0, INT32_MAX));
// Console: pref get KEY | pref set KEY int N | pref set KEY str TEXT | pref expect KEY VALUE |
// pref list.
#include <memory>

#include "engine/prefs/pref_store.h"
#include "engine/scene/module.h"

namespace tf {

class PrefsModule : public EngineModule {
 public:
  explicit PrefsModule(std::unique_ptr<PrefStore> store) : store_(std::move(store)) {}
  const char* name() const override { return "prefs"; }
  PrefStore& store() { return *store_; }
  void register_commands(CommandHost& console) override;
  // Tries the pending changes again once a second (see PrefStore::retry_when_due).
  void on_end_frame(World&) override { store_->retry_when_due(); }
  // Closes the file after every scene object is gone (their on_destroy may still write), after a
  // last brief try of the pending changes.
  void on_shutdown(World&) override {
    store_->retry_pending();
    store_->close();
  }

 private:
  std::unique_ptr<PrefStore> store_;
};

// The world's preference store. A world made without create_engine (component tests) gets an
// in-memory store on first use.
PrefStore& prefs(World& world);

}  // namespace tf
