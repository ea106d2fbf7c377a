#pragma once
// Where the scenes show and hide the two banners beyond what the game's own code already does:
// one AdsShowHideBannerRectF object per scene and one table of (panel, event) -> handler. The
// game's own calls (the menu's start-up, settings and exit panels; the battle's intro, pause,
// win and fail panels, resume) stay as they are; these rows only add what a panel needs on top.
// The menu's panels stand centred over the menu, where a banner would cover them: the shop, the
// cash panel (whose offer is a rewarded video) and the profile put the ads away while they show.
// No row shows the rectangle: it shows only where the game's own calls put it (bottom-left,
// beside the battle panels' cards), so it is never asked for at two places. The battle's pause,
// win and fail panels show it themselves; the rows add only the banner's going while one shows,
// so a panel never has two ads beside it, and its coming back when the pause ends.
//
//   scene   panel                  event   handler
//   menu    ShopPanel              shown   hideMMbannehiderrectangle
//   menu    ShopPanel              hidden  showMMbannerhiderectangle
//   menu    CoinsPanel             shown   hideMMbannehiderrectangle
//   menu    CoinsPanel             hidden  showMMbannerhiderectangle
//   menu    PlayerSelectionPanel   shown   hideMMbanenr
//   menu    PlayerSelectionPanel   hidden  showMMbanenr
//   battle  PausePanel             shown   hideGPbanenr
//   battle  PausePanel             hidden  showGPbanenr
//   battle  WinPanel               shown   hideGPbanenr
//   battle  LoosePanel             shown   hideGPbanenr
//   battle  SettingsScreen         shown   hideGPbannehiderrectangle   (opened from pause)
//   battle  SettingsScreen         hidden  hideGPbannershowrectangle
#include <span>
#include <string_view>

namespace tf {

class World;
class SceneObject;

// When a row's handler is called.
enum class PanelEvent { Shown, Hidden };

// One row of the table.
struct PanelAdRow {
  std::string_view panel;  // the panel object's name
  PanelEvent event;
  std::string_view handler;  // an AdsShowHideBannerRectF handler
};

// The rows of each scene.
std::span<const PanelAdRow> menu_ad_rows();
std::span<const PanelAdRow> battle_ad_rows();
// Rows of the battle's panels built when first opened (the settings screen).
std::span<const PanelAdRow> battle_late_ad_rows();

// Adds the scene's AdsShowHideBannerRectF object and hangs each row on its panel (found by name,
// inactive ones too). Returns the object.
SceneObject* add_ad_visibility(World& world, std::span<const PanelAdRow> rows);
// Hangs rows on panels built after the scene (each once, when it is built), on the scene's
// AdsShowHideBannerRectF object; nothing without one.
void hang_late_ad_rows(World& world, std::span<const PanelAdRow> rows);

}  // namespace tf
