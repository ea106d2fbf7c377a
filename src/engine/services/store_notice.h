#pragma once
// While the preference store cannot save progress (see PrefStore::notice), a line at the top of
// the screen says so, every frame, in windowed and headless runs alike.
#include "engine/scene/module.h"

namespace tf {

class StoreNoticeModule : public EngineModule {
 public:
  const char* name() const override { return "store notice"; }
  // Drawn in whichever of the two hooks finds the GUI pass open (module order decides which).
  void on_gui_begin(World& world) override;
  void on_gui_end(World& world) override;

 private:
  void draw(World& world);
  bool drawn_ = false;
};

}  // namespace tf
