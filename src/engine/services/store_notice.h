#pragma once
// While the preference store cannot save progress (see PrefStore::notice), a line at the top of
// the screen says so, every frame, in windowed and headless runs alike.
#include "engine/scene/module.h"

namespace tf {

class StoreNoticeModule : public EngineModule {
 public:
  const char* name() const override { return "store notice"; }
  // Added after the UI module (engine/setup.cpp); drawn in whichever hook finds the GUI pass open.
  void on_gui_begin(World& world) override;
  void on_gui_end(World& world) override;

 private:
  void draw(World& world);
  bool drawn_ = false;
};

}  // namespace tf
