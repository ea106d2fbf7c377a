#include "scenes/common/ad_visibility.h"

#include "engine/core/log.h"
#include "engine/scene/world.h"
#include "game/ads/ads_show_hide_banner_rect_f.h"
#include "game/presentation/panel_events.h"

namespace tf {

namespace {

constexpr PanelAdRow kMenuRows[] = {
    {"ShopPanel", PanelEvent::Shown, "hideMMbannehiderrectangle"},
    {"ShopPanel", PanelEvent::Hidden, "showMMbannerhiderectangle"},
    {"CoinsPanel", PanelEvent::Shown, "hideMMbannehiderrectangle"},
    {"CoinsPanel", PanelEvent::Hidden, "showMMbannerhiderectangle"},
    {"PlayerSelectionPanel", PanelEvent::Shown, "hideMMbanenr"},
    {"PlayerSelectionPanel", PanelEvent::Hidden, "showMMbanenr"},
};

constexpr PanelAdRow kBattleRows[] = {
    {"PausePanel", PanelEvent::Shown, "hideGPbanenr"},
    {"PausePanel", PanelEvent::Hidden, "showGPbanenr"},
    {"WinPanel", PanelEvent::Shown, "hideGPbanenr"},
    {"LoosePanel", PanelEvent::Shown, "hideGPbanenr"},
};

// Panels the battle builds when first opened: the settings screen over the pause panel. Its card
// fills the middle, so the pause's rectangle goes while it shows and comes back with the pause.
constexpr PanelAdRow kBattleLateRows[] = {
    {"SettingsScreen", PanelEvent::Shown, "hideGPbannehiderrectangle"},
    {"SettingsScreen", PanelEvent::Hidden, "hideGPbannershowrectangle"},
};

// Hangs `row` on its panel, calling `ads`; false when the scene has no such panel.
bool hang_row(World& world, SceneObject& ads, const PanelAdRow& row) {
  PanelEvents* events = panel_events_on(world, row.panel);
  if (!events) return false;
  UiBinding call{Ref<SceneObject>(&ads), "AdsShowHideBannerRectF", std::string(row.handler), "", false};
  (row.event == PanelEvent::Shown ? events->onShown : events->onHidden).push_back(std::move(call));
  return true;
}

}  // namespace

std::span<const PanelAdRow> menu_ad_rows() { return kMenuRows; }
std::span<const PanelAdRow> battle_ad_rows() { return kBattleRows; }
std::span<const PanelAdRow> battle_late_ad_rows() { return kBattleLateRows; }

SceneObject* add_ad_visibility(World& world, std::span<const PanelAdRow> rows) {
  SceneObject* ads = world.create_object("AdsVisibility");
  ads->add_component<AdsShowHideBannerRectF>();
  for (const PanelAdRow& row : rows)
    if (!hang_row(world, *ads, row)) log_warning("ad visibility: no panel '", row.panel, "' in this scene");
  return ads;
}

void hang_late_ad_rows(World& world, std::span<const PanelAdRow> rows) {
  SceneObject* ads = world.find("AdsVisibility");
  if (!ads) return;
  for (const PanelAdRow& row : rows) hang_row(world, *ads, row);
}

}  // namespace tf
