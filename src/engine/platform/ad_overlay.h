#pragma once
// AdOverlay: draws the ads that show as plain placeholders above all other UI: a labelled
// rectangle at each banner's place and size (scaled to the screen), and a full-screen panel with
// its countdown and close button. Added after the UI module so it draws after the widgets, on
// the backend's top layer.
#include "engine/scene/module.h"

namespace tf {

class AdOverlay : public EngineModule {
 public:
  const char* name() const override { return "ad overlay"; }
  void on_gui_begin(World& world) override;
};

}  // namespace tf
