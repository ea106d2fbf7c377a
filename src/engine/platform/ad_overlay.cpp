/*
 * Draws the visible ads over the rest of the UI in each GUI pass. AdServices supplies the list,
 * the rectangles and the close button's place; the painter, or a placeholder, fills each ad's
 * area. The mark, frame, countdown and close button go on afterwards, so a creative cannot cover
 * them.
 */
#include "engine/platform/ad_overlay.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/log.h"
#include "engine/platform/ad_services.h"
#include "engine/scene/world.h"
#include "engine/ui/ui_module.h"

namespace tf {

namespace {

constexpr Color kMarkFill{1.0f, 0.82f, 0.30f, 1};
constexpr Color kMarkInk{0.08f, 0.08f, 0.06f, 1};

// The four bars lie inside `r`, so the frame adds nothing to the ad's area.
void draw_frame(UiBackend& ui, const UiRect& r, float edge, const Color& line) {
  ui.fill_rect({r.x, r.y, r.w, edge}, line, 0);
  ui.fill_rect({r.x, r.y + r.h - edge, r.w, edge}, line, 0);
  ui.fill_rect({r.x, r.y, edge, r.h}, line, 0);
  ui.fill_rect({r.x + r.w - edge, r.y, edge, r.h}, line, 0);
}

// The "AD" mark every ad carries in its top-left corner, `size` pixels high.
void draw_mark(UiBackend& ui, Vec2 at, float size) {
  UiRect mark{at.x, at.y, size * 1.7f, size};
  ui.fill_rect(mark, kMarkFill, size * 0.2f);
  ui.text(mark, "AD", size * 0.72f, kMarkInk, TextAlign::MiddleCenter);
}

void draw_placeholder(UiBackend& ui, const UiRect& r, const VisibleAd& ad) {
  ui.fill_rect(r, {0.96f, 0.93f, 0.80f, 0.97f}, 0);
  // The smaller limit wins, so the label fits both ways: a 720 by 112.5 banner gets 42.75 from its
  // height, a 675 by 562.5 rectangle 47.25 from its width.
  float size = ad.kind == VisibleAd::Kind::FullScreen ? std::min(r.w, r.h) * 0.07f : std::min(r.h * 0.38f, r.w * 0.07f);
  ui.text(r, ad.label, size, {0.25f, 0.2f, 0.05f, 1}, TextAlign::MiddleCenter);
}

void draw_banner(UiBackend& ui, const UiRect& r, const VisibleAd& ad, const AdCreativePainter& painter, double now) {
  if (painter) painter(ui, r, ad, now);
  else draw_placeholder(ui, r, ad);
  float edge = std::max(1.5f, std::min(r.w, r.h) * 0.012f);
  draw_frame(ui, r, edge, {0, 0, 0, 0.55f});
  // A 50-pixel-high banner would get a mark of 10 and is raised to 12; one 112.5 high would get
  // 22.5 and is held to 22.
  float mark = std::clamp(r.h * 0.2f, 12.f, 22.f);
  draw_mark(ui, {r.x + edge * 2, r.y + edge * 2}, mark);
}

// The countdown of a full-screen ad: a video's time left with its bar along the bottom, or the
// seconds until an interstitial's close button works.
void draw_countdown(UiBackend& ui, const UiRect& r, const VisibleAd& ad) {
  float unit = std::min(r.w, r.h);
  // Rounded up, so 4.2 seconds reads 5 and 0 appears only once the time has run out.
  int secs = static_cast<int>(std::ceil(ad.seconds_left));
  std::string line;
  if (ad.ends_by_itself) line = secs > 0 ? cat("Ends in ", secs, " s") : "Ending...";
  else if (secs > 0) line = cat("You can close this ad in ", secs, " s");
  if (!line.empty()) {
    // The pill ends 0.26 units from the right edge, clear of the close button, which starts about
    // 0.117 units from it.
    UiRect pill{r.x + r.w - unit * 0.62f, r.y + unit * 0.035f, unit * 0.36f, unit * 0.06f};
    ui.fill_rect(pill, {0, 0, 0, 0.6f}, pill.h * 0.5f);
    ui.text(pill, line, unit * 0.032f, {1, 1, 1, 1}, TextAlign::MiddleCenter);
  }
  // Also keeps a zero duration out of the division below.
  if (!ad.ends_by_itself || ad.duration <= 0) return;
  // With 7.5 of 30 seconds left the bar is 0.75 full; the clamp holds it within the ad if the time
  // left is negative or exceeds the duration.
  float done = static_cast<float>(std::clamp(1.0 - ad.seconds_left / ad.duration, 0.0, 1.0));
  float h = std::max(4.f, unit * 0.01f);
  ui.fill_rect({r.x, r.y + r.h - h, r.w, h}, {0, 0, 0, 0.55f}, 0);
  ui.fill_rect({r.x, r.y + r.h - h, r.w * done, h}, kMarkFill, 0);
}

void draw_close(UiBackend& ui, const UiRect& close) {
  ui.circle(close.center(), close.w * 0.5f, {0, 0, 0, 0.65f}, true);
  ui.circle(close.center(), close.w * 0.5f, {1, 1, 1, 0.9f}, false);
  ui.text(close, "X", close.h * 0.55f, {1, 1, 1, 1}, TextAlign::MiddleCenter);
}

void draw_full_screen(UiBackend& ui, const UiRect& r, const UiRect& close, const VisibleAd& ad,
                      const AdCreativePainter& painter, double now) {
  // An opaque base hides the game wherever the creative leaves gaps.
  ui.fill_rect(r, {0.03f, 0.04f, 0.05f, 1}, 0);
  if (painter) painter(ui, r, ad, now);
  else draw_placeholder(ui, r, ad);
  float unit = std::min(r.w, r.h);
  draw_mark(ui, {r.x + unit * 0.03f, r.y + unit * 0.035f}, unit * 0.05f);
  draw_countdown(ui, r, ad);
  if (ad.closable) draw_close(ui, close);
}

}  // namespace

void AdOverlay::on_gui_begin(World& world) {
  AdServices* ads = world.module<AdServices>();
  UiModule* ui = UiModule::of(world);
  if (!ads || !ui || !ui->in_gui_pass()) return;
  // What game code showed or hid during this frame shows now.
  ads->refresh_visible();
  UiBackend& b = ui->backend();
  // No one sees a headless run's ads: they are shown and closed, not drawn.
  if (ads->visible().empty() || !b.shows_widgets()) return;
  // Real time, because the time scale is 0 while a full-screen ad shows and creatives must keep
  // moving.
  const double now = world.time().real_time;
  b.set_top_layer(true);
  // Banners come first in the list, so a full-screen ad covers them.
  for (const VisibleAd& ad : ads->visible()) {
    if (ad.kind == VisibleAd::Kind::Banner) {
      draw_banner(b, ads->ad_rect(ad), ad, painter_, now);
      continue;
    }
    // The same close rectangle is used to test touches, so the drawn button and the touched one
    // match.
    draw_full_screen(b, ads->ad_rect(ad), ads->close_button_rect(), ad, painter_, now);
  }
  b.set_top_layer(false);
}

void add_ad_overlay(World& world) { world.add_module(std::make_unique<AdOverlay>()); }

// Call after add_ad_overlay: without an overlay the painter is dropped, not kept for later. An
// empty one brings the placeholder back.
void set_ad_creative_painter(World& world, AdCreativePainter painter) {
  if (AdOverlay* overlay = world.module<AdOverlay>()) overlay->set_painter(std::move(painter));
}

}  // namespace tf
