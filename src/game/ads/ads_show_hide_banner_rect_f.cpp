/*
 * Turns a handler name into one or two ad calls. Each handler method passes its own name to
 * run_row, which finds the row of that name in kRows and gives its steps to run, and run makes the
 * call. A name therefore stands in three places that must agree letter for letter: the
 * registration, the method and the table row.
 */
#include "game/ads/ads_show_hide_banner_rect_f.h"

#include <string_view>

#include "game/ads/ad_calls.h"

namespace tf {

namespace {

// One step of a handler.
enum class Step { None, ShowBannerTopLeft, HideBanner, ShowRectTopLeft, ShowRectBottomLeft, HideRect };

// Ties a handler name to its steps. A handler with a single call has Step::None as its second
// step.
struct Row {
  std::string_view handler;
  Step first;
  Step second;
};

// The fourteen handlers. The MM and GP pairs differ only in hideMM/GPbannershowrectangle.
constexpr Row kRows[] = {
    {"showMMbanenr", Step::ShowBannerTopLeft, Step::None},
    {"showGPbanenr", Step::ShowBannerTopLeft, Step::None},
    {"hideMMbanenr", Step::HideBanner, Step::None},
    {"hideGPbanenr", Step::HideBanner, Step::None},
    {"showrectangle", Step::ShowRectBottomLeft, Step::None},
    {"hiderectangle", Step::HideRect, Step::None},
    {"showMMbannerhiderectangle", Step::ShowBannerTopLeft, Step::HideRect},
    {"showGPbannerhiderectangle", Step::ShowBannerTopLeft, Step::HideRect},
    {"hideMMbannershowrectangle", Step::HideBanner, Step::ShowRectTopLeft},
    {"hideGPbannershowrectangle", Step::HideBanner, Step::ShowRectBottomLeft},
    {"showMMbannershowrectangle", Step::ShowRectBottomLeft, Step::ShowBannerTopLeft},
    {"showGPbannershowrectangle", Step::ShowRectBottomLeft, Step::ShowBannerTopLeft},
    {"hideMMbannehiderrectangle", Step::HideBanner, Step::HideRect},
    {"hideGPbannehiderrectangle", Step::HideBanner, Step::HideRect},
};

// Makes the one ad call of a step. The corner is part of the step: the banner has a single show
// step, top left, while the rectangle has one for each of its two corners.
void run(Step s) {
  switch (s) {
    // Reached in normal use, because run_row runs both steps of a row even when the second is
    // empty.
    case Step::None: break;
    case Step::ShowBannerTopLeft: ads::ShowBanner(AdPosition::TopLeft); break;
    case Step::HideBanner: ads::HideBanner(); break;
    case Step::ShowRectTopLeft: ads::ShowRectBanner(AdPosition::TopLeft); break;
    case Step::ShowRectBottomLeft: ads::ShowRectBanner(AdPosition::BottomLeft); break;
    case Step::HideRect: ads::HideRectBanner(); break;
  }
}

// Searches the table from the top for an exact match. For example, "hideMMbannershowrectangle"
// hides the banner and then shows the rectangle top left, while "hideGPbannershowrectangle" shows
// it bottom left. A name without a row makes no call and gives no warning.
void run_row(std::string_view handler) {
  for (const Row& r : kRows) {
    if (r.handler != handler) continue;
    run(r.first);
    run(r.second);
    // Stops at the first match, so a second row with the same name would have no effect.
    return;
  }
}

}  // namespace

// Bindings find a handler by the string given here, so the odd spellings are part of the contract:
// changing one leaves the bindings that use the old name with nothing to call.
TF_COMPONENT_TYPE(AdsShowHideBannerRectF) {
  t.handler("showMMbanenr", &AdsShowHideBannerRectF::showMMbanenr);
  t.handler("showGPbanenr", &AdsShowHideBannerRectF::showGPbanenr);
  t.handler("hideMMbanenr", &AdsShowHideBannerRectF::hideMMbanenr);
  t.handler("hideGPbanenr", &AdsShowHideBannerRectF::hideGPbanenr);
  t.handler("showrectangle", &AdsShowHideBannerRectF::showrectangle);
  t.handler("hiderectangle", &AdsShowHideBannerRectF::hiderectangle);
  t.handler("showMMbannerhiderectangle", &AdsShowHideBannerRectF::showMMbannerhiderectangle);
  t.handler("showGPbannerhiderectangle", &AdsShowHideBannerRectF::showGPbannerhiderectangle);
  t.handler("hideMMbannershowrectangle", &AdsShowHideBannerRectF::hideMMbannershowrectangle);
  t.handler("hideGPbannershowrectangle", &AdsShowHideBannerRectF::hideGPbannershowrectangle);
  t.handler("showMMbannershowrectangle", &AdsShowHideBannerRectF::showMMbannershowrectangle);
  t.handler("showGPbannershowrectangle", &AdsShowHideBannerRectF::showGPbannershowrectangle);
  t.handler("hideMMbannehiderrectangle", &AdsShowHideBannerRectF::hideMMbannehiderrectangle);
  t.handler("hideGPbannehiderrectangle", &AdsShowHideBannerRectF::hideGPbannehiderrectangle);
}

// The literal has to match a table row, since the compiler checks neither it nor the registered
// string against kRows.
void AdsShowHideBannerRectF::showMMbanenr() { run_row("showMMbanenr"); }
void AdsShowHideBannerRectF::showGPbanenr() { run_row("showGPbanenr"); }
void AdsShowHideBannerRectF::hideMMbanenr() { run_row("hideMMbanenr"); }
void AdsShowHideBannerRectF::hideGPbanenr() { run_row("hideGPbanenr"); }
void AdsShowHideBannerRectF::showrectangle() { run_row("showrectangle"); }
void AdsShowHideBannerRectF::hiderectangle() { run_row("hiderectangle"); }
void AdsShowHideBannerRectF::showMMbannerhiderectangle() { run_row("showMMbannerhiderectangle"); }
void AdsShowHideBannerRectF::showGPbannerhiderectangle() { run_row("showGPbannerhiderectangle"); }
void AdsShowHideBannerRectF::hideMMbannershowrectangle() { run_row("hideMMbannershowrectangle"); }
void AdsShowHideBannerRectF::hideGPbannershowrectangle() { run_row("hideGPbannershowrectangle"); }
void AdsShowHideBannerRectF::showMMbannershowrectangle() { run_row("showMMbannershowrectangle"); }
void AdsShowHideBannerRectF::showGPbannershowrectangle() { run_row("showGPbannershowrectangle"); }
void AdsShowHideBannerRectF::hideMMbannehiderrectangle() { run_row("hideMMbannehiderrectangle"); }
void AdsShowHideBannerRectF::hideGPbannehiderrectangle() { run_row("hideGPbannehiderrectangle"); }

}  // namespace tf
