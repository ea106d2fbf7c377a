/*
 * Draws the ads that AdServices lists as visible, as flat panels with text. on_gui_begin has the
 * services rebuild that list, then draws the entries in list order while the backend's top layer
 * is switched on. The rectangles come from AdServices, which tests touches against the same close
 * button rectangle, so the drawn button and the one that reacts stay in step.
 */
#include "engine/platform/ad_overlay.h"

#include <cmath>
#include <string>

#include "engine/platform/ad_services.h"
#include "engine/scene/world.h"
#include "engine/core/log.h"
#include "engine/ui/ui_module.h"

namespace tf {

namespace {

void draw_banner(UiBackend& ui, const UiRect& r, const VisibleAd& ad) {
  ui.fill_rect(r, {0.96f, 0.93f, 0.80f, 0.97f}, 0);
  // The border is 1.2% of the shorter side but at least 2 pixels: a banner 100 pixels high would
  // get 1.2 and gets 2.
  float edge = std::max(2.f, std::min(r.w, r.h) * 0.012f);
  Color line{0.55f, 0.45f, 0.15f, 1};
  ui.fill_rect({r.x, r.y, r.w, edge}, line, 0);
  ui.fill_rect({r.x, r.y + r.h - edge, r.w, edge}, line, 0);
  ui.fill_rect({r.x, r.y, edge, r.h}, line, 0);
  ui.fill_rect({r.x + r.w - edge, r.y, edge, r.h}, line, 0);
  // Height and width both limit the text: a 640 by 100 strip gives min(38, 44.8) = 38.
  float size = std::min(r.h * 0.38f, r.w * 0.07f);
  if (ad.format == AdFormat::MediumRectangle) size = r.w * 0.075f;
  ui.text({r.x, r.y, r.w, r.h}, ad.label, size, {0.25f, 0.2f, 0.05f, 1}, TextAlign::MiddleCenter);
  ui.text({r.x + edge * 2, r.y + edge, r.w, r.h}, "AD", size * 0.6f, {0.55f, 0.45f, 0.15f, 1}, TextAlign::UpperLeft);
}

void draw_full_screen(UiBackend& ui, const UiRect& r, const UiRect& close, const VisibleAd& ad) {
  ui.fill_rect(r, {0.05f, 0.06f, 0.09f, 0.96f}, 0);
  float unit = std::min(r.w, r.h);
  UiRect card{r.w * 0.5f - unit * 0.6f, r.h * 0.5f - unit * 0.3f, unit * 1.2f, unit * 0.6f};
  ui.fill_rect(card, {0.18f, 0.22f, 0.32f, 1}, unit * 0.02f);
  ui.text({card.x, card.y, card.w, card.h * 0.55f}, ad.label, unit * 0.07f, {1, 1, 1, 1}, TextAlign::MiddleCenter);
  // Rounded up, so 0.2 s left still reads as 1 s and the final wording waits for zero.
  int secs = static_cast<int>(std::ceil(ad.seconds_left));
  std::string line;
  if (ad.ends_by_itself) line = secs > 0 ? cat("Ends in ", secs, " s") : "Ending...";
  else line = secs > 0 ? cat("You can close this ad in ", secs, " s") : "Tap X to close";
  ui.text({card.x, card.y + card.h * 0.5f, card.w, card.h * 0.35f}, line, unit * 0.045f, {0.85f, 0.88f, 0.95f, 1},
          TextAlign::MiddleCenter);
  ui.text({r.x + unit * 0.03f, r.y + unit * 0.02f, r.w, unit * 0.06f}, "AD  (test placeholder)", unit * 0.035f,
          {0.7f, 0.7f, 0.7f, 1}, TextAlign::UpperLeft);
  if (!ad.closable) return;
  ui.fill_rect(close, {0.9f, 0.9f, 0.9f, 1}, close.w * 0.5f);
  ui.text(close, "X", close.h * 0.6f, {0.1f, 0.1f, 0.1f, 1}, TextAlign::MiddleCenter);
}

}  // namespace

void AdOverlay::on_gui_begin(World& world) {
  AdServices* ads = world.module<AdServices>();
  UiModule* ui = UiModule::of(world);
  if (!ads || !ui || !ui->in_gui_pass()) return;
  // What game code showed or hid during this frame shows now.
  ads->refresh_visible();
  if (ads->visible().empty()) return;
  UiBackend& b = ui->backend();
  // Switched on only after the early returns and off again after the loop, so UI drawn later does
  // not land on the top layer.
  b.set_top_layer(true);
  for (const VisibleAd& ad : ads->visible()) {
    if (ad.kind == VisibleAd::Kind::Banner) draw_banner(b, ads->ad_rect(ad), ad);
    else draw_full_screen(b, ads->ad_rect(ad), ads->close_button_rect(), ad);
  }
  b.set_top_layer(false);
}

void add_ad_overlay(World& world) { world.add_module(std::make_unique<AdOverlay>()); }

}  // namespace tf
