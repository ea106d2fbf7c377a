#pragma once
// AdOverlay: draws the ads that show, above all other UI: each banner at its place and size
// (scaled to the screen) and the full-screen ad with its countdown and close button. What an ad
// shows inside its frame is the game's creative, painted by the function the game hands over;
// without one, a labelled placeholder. The overlay itself adds the "AD" mark, the countdown and
// the close button, so every creative carries them alike. Added after the UI module so it draws
// after the widgets, on the backend's top layer.
#include <cstdint>
#include <functional>

#include "engine/platform/ad_backend.h"
#include "engine/scene/module.h"
#include "engine/ui/ui_types.h"

namespace tf {

class UiBackend;

// Paints the creative of `ad` into `area` (screen pixels, origin top-left); `now` is the run's
// real time in seconds, for whatever moves.
using AdCreativePainter = std::function<void(UiBackend& ui, const UiRect& area, const VisibleAd& ad, double now)>;

class AdOverlay : public EngineModule {
 public:
  const char* name() const override { return "ad overlay"; }
  void on_gui_begin(World& world) override;
  void set_painter(AdCreativePainter painter) { painter_ = std::move(painter); }

 private:
  AdCreativePainter painter_;
};

// Hands the game's creatives to the world's ad overlay (nothing without one).
void set_ad_creative_painter(World& world, AdCreativePainter painter);

}  // namespace tf
