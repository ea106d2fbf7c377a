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

}  // namespace

std::span<const PanelAdRow> menu_ad_rows() { return kMenuRows; }
std::span<const PanelAdRow> battle_ad_rows() { return kBattleRows; }

SceneObject* add_ad_visibility(World& world, std::span<const PanelAdRow> rows) {
  SceneObject* ads = world.create_object("AdsVisibility");
  ads->add_component<AdsShowHideBannerRectF>();
  for (const PanelAdRow& row : rows) {
    PanelEvents* events = panel_events_on(world, row.panel);
    if (!events) {
      log_warning("ad visibility: no panel '", row.panel, "' in this scene");
      continue;
    }
    UiBinding call{Ref<SceneObject>(ads), "AdsShowHideBannerRectF", std::string(row.handler), "", false};
    (row.event == PanelEvent::Shown ? events->onShown : events->onHidden).push_back(std::move(call));
  }
  return ads;
}

}  // namespace tf
