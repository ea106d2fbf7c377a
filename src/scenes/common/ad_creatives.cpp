/*
 * Paints sample ads from plain shapes and text, with no image files. The entry point picks a
 * creative and one of three layouts from the ad's id, kind and format; the layout then paints a
 * landscape, the moving or still subject on it, and the words with an action button. Sizes are
 * mostly fractions of the given rectangle, with y growing downwards, so one picture serves a thin
 * banner and a whole screen. Motion is computed from the time passed in, with no state kept
 * between frames, and later shapes cover earlier ones, so the painting order matters.
 */
#include "scenes/common/ad_creatives.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <string_view>

#include "engine/core/log.h"
#include "engine/platform/ad_overlay.h"
#include "engine/ui/ui_backend.h"
#include "game/ads/all_ads_settings.h"
#include "scenes/common/menu_style.h"

namespace tf {

namespace {

enum class Art { Garage, Front, SideGames };

// One creative: its picture, its words and its landscape's colours.
struct Creative {
  // Selects the painter in paint_art; the strings below are literals, so the table can be a
  // compile-time constant.
  Art art;
  const char* headline;
  // Replaced by the reward text when the ad is a rewarded one.
  const char* line;
  const char* action;
  Color sky_top, sky_low, far_hills, near_hills;
};

// The first entry is also the one rewarded ads use, so the garage must stay at index 0. Changing
// the number of entries changes which creative an ad id maps to.
constexpr std::array<Creative, 3> kCreatives = {{
    {Art::Garage, "TEN TANKS IN THE GARAGE", "Pick yours, paint it, roll out", "PLAY NOW", {0.10f, 0.16f, 0.27f, 1},
     {0.55f, 0.45f, 0.36f, 1}, {0.20f, 0.24f, 0.24f, 1}, {0.13f, 0.16f, 0.14f, 1}},
    {Art::Front, "ELEVEN FRONTS TO HOLD", "From the green hills to the dunes", "PLAY NOW", {0.16f, 0.20f, 0.38f, 1},
     {0.95f, 0.58f, 0.30f, 1}, {0.42f, 0.30f, 0.30f, 1}, {0.22f, 0.26f, 0.15f, 1}},
    {Art::SideGames, "SIDE GAMES", "A dial, a runner and a tower", "TRY THEM", {0.08f, 0.20f, 0.22f, 1},
     {0.36f, 0.55f, 0.47f, 1}, {0.16f, 0.30f, 0.26f, 1}, {0.10f, 0.20f, 0.16f, 1}},
}};

// The cards' ink without its see-through: an ad hides what is under it.
constexpr Color kCardInk{0.06f, 0.08f, 0.11f, 1};

// Linear blend, alpha included: t = 0 gives a and 1 gives b. t isn't clamped, so callers keep it
// in that range.
Color mix(Color a, Color b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// ---------------------------------------------------------------- the landscape

void paint_sky(UiBackend& ui, const UiRect& r, const Creative& c) {
  constexpr int kBands = 48;
  for (int i = 0; i < kBands; ++i) {
    float t = static_cast<float>(i) / (kBands - 1);
    // Squaring t holds the top colour longer: halfway down, only a quarter of the low colour is
    // mixed in. The extra pixel of height makes bands overlap, so rounding leaves no gaps.
    ui.fill_rect({r.x, r.y + r.h * i / kBands, r.w, r.h / kBands + 1}, mix(c.sky_top, c.sky_low, t * t), 0);
  }
}

// A ridge of hills from `base` (a fraction of the height) up by `rise`, as narrow columns: plain
// rectangles meet without the seams that smoothed slanted edges leave.
void paint_ridge(UiBackend& ui, const UiRect& r, float base, float rise, float phase, Color color) {
  // About one column per three pixels, 320 for a width of 960, and at least 16 on a narrow
  // picture.
  const int columns = std::max(16, static_cast<int>(r.w / 3));
  for (int i = 0; i < columns; ++i) {
    float x = (i + 0.5f) / columns;
    // The three weights add up to 1, so the wave stays within -1 and 1 and the ridge top between
    // base - rise and base. For the far hills (0.68, 0.22) that is 0.46 to 0.68 of the height.
    float wave = 0.55f * std::sin(x * 7.1f + phase) + 0.3f * std::sin(x * 17.3f + phase * 2.1f) + 0.15f * std::sin(x * 41.f);
    float top = r.y + r.h * (base - rise * (0.5f + 0.5f * wave));
    float x0 = r.x + r.w * i / columns;
    // Each column runs down to the bottom edge, so a nearer ridge has to be painted after a
    // farther one.
    ui.fill_rect({x0, top, r.w / columns + 1, r.y + r.h - top}, color, 0);
  }
}

void paint_landscape(UiBackend& ui, const UiRect& r, const Creative& c) {
  paint_sky(ui, r, c);
  float unit = std::min(r.w, r.h);
  // The sun goes in before the hills so they can cover it. At 0.84 of the width the far ridge's
  // top lies near 0.55 of the height, the sun's centre, which leaves roughly its upper half
  // showing.
  ui.circle({r.x + r.w * 0.84f, r.y + r.h * 0.55f}, unit * 0.07f, mix(c.sky_low, {1, 0.95f, 0.8f, 1}, 0.6f), true);
  paint_ridge(ui, r, 0.68f, 0.22f, 1.3f, c.far_hills);
  paint_ridge(ui, r, 0.84f, 0.16f, 4.2f, c.near_hills);
}

// ---------------------------------------------------------------- the pictures

// A point of a shape drawn in a box of unit `s` around `o`, its x squeezed by `sx` (the turn).
struct Pen {
  Vec2 o;
  float s, sx;
  // A negative sx mirrors the shape left to right; y is never squeezed.
  Vec2 at(float x, float y) const { return {o.x + x * s * sx, o.y + y * s}; }
  void quad(UiBackend& ui, Vec2 a, Vec2 b, Vec2 c, Vec2 d, Color color) const {
    std::array<Vec2, 4> q{{at(a.x, a.y), at(b.x, b.y), at(c.x, c.y), at(d.x, d.y)}};
    // The outline scales with the shape but keeps at least one pixel: s = 200 gives 2.4.
    ui.polygon(q, color, {0, 0, 0, 0.45f}, std::max(1.f, s * 0.012f));
  }
};

void paint_turntable(UiBackend& ui, Vec2 o, float s) {
  // Sixteen points around an ellipse centred cy units below o. The three calls below go from the
  // largest and lowest to the smallest and highest, which stacks them into a disc with a rim.
  auto ellipse = [&](float cy, float rx, float ry, Color color) {
    std::array<Vec2, 16> pts;
    for (size_t i = 0; i < pts.size(); ++i) {
      float a = static_cast<float>(i) * 6.2831853f / pts.size();
      pts[i] = {o.x + std::cos(a) * rx * s, o.y + cy * s + std::sin(a) * ry * s};
    }
    ui.polygon(pts, color, {}, 0);
  };
  ellipse(0.30f, 1.25f, 0.26f, {0.05f, 0.05f, 0.06f, 0.95f});
  ellipse(0.24f, 1.20f, 0.24f, {0.30f, 0.32f, 0.34f, 1});
  ellipse(0.22f, 1.02f, 0.19f, {0.42f, 0.44f, 0.45f, 1});
}

// A garage tank seen from the side, turned by `turn` (radians) on the turntable's axis.
void paint_tank(UiBackend& ui, Vec2 o, float s, float turn, Color paint) {
  float c = std::cos(turn);
  // The turn is faked by squeezing a flat side view. Facing right (turn 0) gives 1, a turn of 60
  // degrees 0.66, and facing left -1. The 0.32 floor keeps the tank from shrinking to a line when
  // seen end-on; there the sign flips and the picture mirrors.
  Pen pen{o, s, (c < 0 ? -1.f : 1.f) * (0.32f + 0.68f * std::abs(c))};
  const Color dark = shade(paint, 0.6f), track{0.13f, 0.13f, 0.12f, 1};
  pen.quad(ui, {-0.95f, 0.02f}, {0.95f, 0.02f}, {0.80f, 0.22f}, {-0.80f, 0.22f}, track);
  // Wheel centres follow the squeeze but their radius doesn't, so the wheels stay round and draw
  // closer together as the tank turns.
  for (int i = 0; i < 5; ++i)
    ui.circle(pen.at(-0.66f + 0.33f * i, 0.12f), s * 0.085f, {0.36f, 0.36f, 0.33f, 1}, true);
  pen.quad(ui, {-1.0f, -0.20f}, {0.88f, -0.20f}, {1.02f, 0.04f}, {-0.98f, 0.04f}, paint);
  pen.quad(ui, {-1.0f, -0.20f}, {0.88f, -0.20f}, {0.86f, -0.14f}, {-0.98f, -0.14f}, shade(paint, 1.25f));
  // The gun comes before the turret, which then covers its inner end.
  pen.quad(ui, {0.15f, -0.40f}, {1.55f, -0.37f}, {1.55f, -0.31f}, {0.15f, -0.30f}, dark);
  pen.quad(ui, {-0.55f, -0.46f}, {0.22f, -0.48f}, {0.40f, -0.20f}, {-0.62f, -0.20f}, shade(paint, 0.85f));
  pen.quad(ui, {-0.30f, -0.55f}, {-0.08f, -0.55f}, {-0.08f, -0.47f}, {-0.30f, -0.47f}, dark);
}

void paint_garage(UiBackend& ui, const UiRect& r, double now) {
  // The gun tip reaches 1.55 units from the centre, at most 0.496 of the width, so the turning
  // tank stays inside the picture on both sides.
  float s = std::min(r.w * 0.32f, r.h * 0.36f);
  Vec2 o{r.x + r.w * 0.5f, r.y + r.h * 0.62f};
  paint_turntable(ui, o, s);
  // At 0.9 radians a second a full turn takes about 7 seconds.
  paint_tank(ui, o, s, static_cast<float>(now * 0.9), {0.36f, 0.42f, 0.24f, 1});
}

void paint_front(UiBackend& ui, const UiRect& r, double now) {
  float s = std::min(r.w * 0.16f, r.h * 0.22f);
  paint_tank(ui, {r.x + r.w * 0.32f, r.y + r.h * 0.80f}, s, 0, {0.48f, 0.44f, 0.30f, 1});
  // Half a turn mirrors this tank to face the first one; the smaller scale makes it look farther
  // off.
  paint_tank(ui, {r.x + r.w * 0.70f, r.y + r.h * 0.74f}, s * 0.6f, 3.1416f, {0.30f, 0.30f, 0.32f, 1});
  // A shell in flight between them, moving with the run's clock.
  float t = static_cast<float>(std::fmod(now * 0.6, 1.0));
  Vec2 a{r.x + r.w * 0.45f, r.y + r.h * 0.67f}, b{r.x + r.w * 0.63f, r.y + r.h * 0.68f};
  // Subtracting the sine lifts the shell, as y grows downwards: it peaks at t = 0.5, 0.12 of the
  // height above the straight line.
  Vec2 p{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t - std::sin(t * 3.1416f) * r.h * 0.12f};
  ui.circle(p, std::max(2.f, s * 0.05f), menu_style::kGold, true);
}

void paint_dial(UiBackend& ui, Vec2 o, float radius) {
  ui.circle(o, radius, {0.09f, 0.11f, 0.13f, 0.95f}, true);
  ui.circle(o, radius, menu_style::kGold, false);
  for (int d = 0; d < 10; ++d) {
    // A tenth of a circle per digit, starting a quarter turn back: 0 sits at the top, the numbers
    // run clockwise and 5 is at the bottom.
    float a = d * 0.6283185f - 1.5707963f;
    Vec2 p{o.x + std::cos(a) * radius * 0.74f, o.y + std::sin(a) * radius * 0.74f};
    float cell = radius * 0.36f;
    const char digit[2] = {static_cast<char>('0' + d), '\0'};
    ui.text({p.x - cell * 0.5f, p.y - cell * 0.5f, cell, cell}, digit, cell * 0.8f, menu_style::kText,
            TextAlign::MiddleCenter);
  }
  ui.circle(o, radius * 0.28f, menu_style::kAccent, true);
}

// The runner's road of tiles, narrowing to the horizon.
void paint_tiles(UiBackend& ui, const UiRect& r) {
  for (int row = 0; row < 6; ++row)
    for (int col = 0; col < 3; ++col) {
      // Gives the x of column border k (0 to 3) at height fraction y, centred on the picture. A
      // tile is 0.115 of the width at y = 0.55 and about 0.16 at 0.995, which makes the road widen
      // towards the viewer.
      auto edge = [&](int k, float y) { return r.x + r.w * 0.5f + (k - 1.5f) * r.w * (0.06f + 0.1f * y); };
      // Rows step by 0.075 but are 0.07 tall, leaving a thin gap; the last one ends at 0.995,
      // still inside the picture.
      float y0 = 0.55f + 0.075f * row, y1 = y0 + 0.07f;
      std::array<Vec2, 4> q{{{edge(col, y0), r.y + r.h * y0}, {edge(col + 1, y0), r.y + r.h * y0},
                             {edge(col + 1, y1), r.y + r.h * y1}, {edge(col, y1), r.y + r.h * y1}}};
      bool lit = (row + col) % 2 == 0;
      ui.polygon(q, lit ? Color{0.85f, 0.80f, 0.62f, 1} : Color{0.36f, 0.40f, 0.36f, 1}, {}, 0);
    }
}

void paint_side_games(UiBackend& ui, const UiRect& r, double) {
  paint_tiles(ui, r);
  float unit = std::min(r.w, r.h);
  paint_dial(ui, {r.x + r.w * 0.22f, r.y + r.h * 0.55f}, unit * 0.2f);
  // The tower: blocks stacked, each a little narrower.
  for (int i = 0; i < 5; ++i) {
    float w = unit * (0.22f - 0.03f * i), h = unit * 0.07f;
    // Blocks stack upwards from 0.86 of the height, their widths going from 0.22 to 0.10 of the
    // unit; the two pixels taken off the height separate them.
    UiRect block{r.x + r.w * 0.80f - w * 0.5f, r.y + r.h * 0.86f - h * (i + 1), w, h - 2};
    ui.fill_rect(block, i % 2 ? menu_style::kOlive : menu_style::kSteel, h * 0.15f);
  }
}

// The creative's picture over its landscape; `stage` is where the picture's subject stands.
void paint_art(UiBackend& ui, const UiRect& r, const UiRect& stage, const Creative& c, double now) {
  // The landscape fills the whole of r, while the subject is scaled to the stage; banner and
  // rectangle pass the same area for both.
  paint_landscape(ui, r, c);
  const UiRect& s = stage;
  switch (c.art) {
    case Art::Garage: paint_garage(ui, s, now); break;
    case Art::Front: paint_front(ui, s, now); break;
    case Art::SideGames: paint_side_games(ui, s, now); break;
  }
}

// ---------------------------------------------------------------- the words

void paint_action(UiBackend& ui, const UiRect& r, const char* action) {
  // The darker copy, 8% lower and painted first, shows as a lip under the button.
  ui.fill_rect({r.x, r.y + r.h * 0.08f, r.w, r.h}, shade(menu_style::kAccent, 0.55f), r.h * 0.25f);
  ui.fill_rect(r, menu_style::kAccent, r.h * 0.25f);
  ui.text(r, action, r.h * 0.5f, {0.1f, 0.07f, 0.02f, 1}, TextAlign::MiddleCenter);
}

// The words in a column: the headline, its line and the button, `size` the headline's height.
void paint_words(UiBackend& ui, const UiRect& r, const Creative& c, std::string_view line, float size) {
  ui.text({r.x, r.y, r.w, size * 1.2f}, c.headline, size, menu_style::kGold, TextAlign::MiddleCenter);
  ui.text({r.x, r.y + size * 1.25f, r.w, size * 0.9f}, line, size * 0.62f, menu_style::kText, TextAlign::MiddleCenter);
  // The column ends 3.85 headline heights below r.y (2.5 + 1.35), so the caller must choose a size
  // that fits; r.h isn't consulted here.
  float bw = std::min(r.w * 0.7f, size * 6.f), bh = size * 1.35f;
  paint_action(ui, {r.x + (r.w - bw) * 0.5f, r.y + size * 2.5f, bw, bh}, c.action);
}

void paint_banner(UiBackend& ui, const UiRect& r, const Creative& c, std::string_view line, double now) {
  // The height limits the picture on long banners and the width on shorter ones: 640 by 100 gives
  // 192, not 220.
  float art_w = std::min(r.w * 0.3f, r.h * 2.2f);
  UiRect art{r.x, r.y, art_w, r.h};
  paint_art(ui, art, art, c, now);
  UiRect text{r.x + art_w, r.y, r.w - art_w, r.h};
  ui.fill_rect(text, kCardInk, 0);
  ui.fill_rect({text.x, text.y, r.h * 0.06f, text.h}, menu_style::kAccent, 0);
  float size = r.h * 0.3f;
  UiRect words{text.x + r.h * 0.2f, text.y + r.h * 0.1f, text.w * 0.68f, size * 1.2f};
  ui.text(words, c.headline, size, menu_style::kGold, TextAlign::MiddleLeft);
  ui.text({words.x, words.y + size * 1.3f, words.w, size}, line, size * 0.72f, menu_style::kText, TextAlign::MiddleLeft);
  float bw = text.w * 0.26f, bh = r.h * 0.46f;
  paint_action(ui, {text.x + text.w - bw - r.h * 0.15f, r.y + (r.h - bh) * 0.5f, bw, bh}, c.action);
}

void paint_rectangle(UiBackend& ui, const UiRect& r, const Creative& c, std::string_view line, double now) {
  UiRect art{r.x, r.y, r.w, r.h * 0.58f};
  paint_art(ui, art, art, c, now);
  UiRect below{r.x, art.y + art.h, r.w, r.h - art.h};
  ui.fill_rect(below, kCardInk, 0);
  ui.fill_rect({below.x, below.y, below.w, r.h * 0.012f}, menu_style::kAccent, 0);
  // With a fifth of the strip as headline height, the words end at 0.08 + 3.85 * 0.2 = 0.85 of it.
  paint_words(ui, {below.x, below.y + below.h * 0.08f, below.w, below.h}, c, line, below.h * 0.2f);
}

void paint_full_screen(UiBackend& ui, const UiRect& r, const Creative& c, std::string_view line, double now) {
  // The subject below the card, the sky and hills behind both.
  paint_art(ui, r, {r.x + r.w * 0.1f, r.y + r.h * 0.36f, r.w * 0.8f, r.h * 0.62f}, c, now);
  float unit = std::min(r.w, r.h);
  UiRect card{r.x + r.w * 0.5f - unit * 0.55f, r.y + r.h * 0.14f, unit * 1.1f, unit * 0.34f};
  ui.fill_rect(card, kCardInk, unit * 0.02f);
  ui.fill_rect({card.x, card.y + card.h - unit * 0.006f, card.w, unit * 0.006f}, menu_style::kAccent, 0);
  // The words take 0.035 + 3.85 * 0.065, about 0.285 of the unit, within the card's 0.34.
  paint_words(ui, {card.x, card.y + unit * 0.035f, card.w, card.h}, c, line, unit * 0.065f);
}

}  // namespace

void paint_ad_creative(UiBackend& ui, const UiRect& area, const VisibleAd& ad, double now) {
  const bool rewarded = ad.format == AdFormat::Rewarded;
  // The remainder ties an ad to one creative for as long as its id stays the same: id 4 gives
  // index 1, the front.
  const Creative& c = rewarded ? kCreatives[0] : kCreatives[ad.id % kCreatives.size()];
  // Made once: a frame that paints an ad allocates nothing.
  static const std::string kRewardLine = cat("Watch to the end: +", kRewardedVideoCash, " cash");
  std::string_view line = rewarded ? std::string_view(kRewardLine) : std::string_view(c.line);
  // The kind is tested first, so a full-screen ad gets that layout whatever its format; what is
  // neither full screen nor a medium rectangle is painted as a banner.
  if (ad.kind == VisibleAd::Kind::FullScreen) paint_full_screen(ui, area, c, line, now);
  else if (ad.format == AdFormat::MediumRectangle) paint_rectangle(ui, area, c, line, now);
  else paint_banner(ui, area, c, line, now);
}

void install_ad_creatives(World& world) { set_ad_creative_painter(world, paint_ad_creative); }

}  // namespace tf
