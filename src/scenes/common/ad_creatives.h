#pragma once
// The sample ads' creatives, made from the game's own content in the menus' style: a garage tank
// turning on its turntable, a front's landscape at dusk, the side games (the dial, the runner's
// tiles, the tower). Each ad object keeps one creative for its life (chosen by its id); a
// rewarded video always shows the garage and what it pays. The ad overlay draws the "AD" mark,
// the countdown and the close button over them.
#include "engine/platform/ad_backend.h"
#include "engine/ui/ui_types.h"

namespace tf {

class UiBackend;
class World;

// Hands the creatives to the world's ad overlay.
void install_ad_creatives(World& world);

// Paints the creative of `ad` into `area` (screen pixels); `now` in seconds turns the turntable.
void paint_ad_creative(UiBackend& ui, const UiRect& area, const VisibleAd& ad, double now);

}  // namespace tf
