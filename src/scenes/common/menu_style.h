#pragma once
// The look of the menus, the main menu's and the battle's panels alike: one palette (dark
// translucent cards, olive buttons, warm accent), a button that looks pressable (drop shadow,
// lit top edge, darker lip, sinks when held) with an optional icon and second line, and a card
// with a bordered body and an optional title strip.
#include <string>

#include "engine/ui/button.h"
#include "engine/ui/image.h"

namespace tf {

namespace menu_style {
inline constexpr Color kInk{0.05f, 0.07f, 0.10f, 0.86f};       // card body
inline constexpr Color kEdge{0.55f, 0.60f, 0.52f, 0.55f};      // card border
inline constexpr Color kStrip{0.14f, 0.19f, 0.14f, 0.96f};     // card title strip
inline constexpr Color kOlive{0.24f, 0.34f, 0.22f, 0.97f};     // ordinary buttons (battle HUD green)
inline constexpr Color kAccent{0.93f, 0.58f, 0.13f, 1};        // the main call to action
inline constexpr Color kDanger{0.66f, 0.17f, 0.12f, 0.97f};
inline constexpr Color kSteel{0.22f, 0.25f, 0.30f, 0.97f};     // secondary buttons
inline constexpr Color kText{0.96f, 0.96f, 0.92f, 1};
inline constexpr Color kMuted{0.72f, 0.76f, 0.74f, 1};
inline constexpr Color kGold{1.0f, 0.82f, 0.30f, 1};
inline constexpr Color kDim{0.0f, 0.0f, 0.0f, 0.6f};           // behind modal cards
}  // namespace menu_style

enum class ButtonLook { Normal = 0, Primary = 1, Danger = 2, Steel = 3, Tile = 4, Ghost = 5, Picture = 6 };
TF_ENUM_NAMES(ButtonLook, "Normal", "Primary", "Danger", "Steel", "Tile", "Ghost", "Picture");

// A button drawn in the menu style. `icon` sits left of the text (or above it on tiles);
// `subtitle` is a smaller second line; `selected` draws a bright frame.
class MenuButton : public Button {
  TF_COMPONENT(MenuButton)
 public:
  ButtonLook look = ButtonLook::Normal;
  std::string subtitle;
  TexturePtr icon;
  Color icon_tint{1, 1, 1, 1};
  bool selected = false;
  TextAlign align = TextAlign::MiddleCenter;
  MenuButton();
  void draw(const UiPainter& p) override;

 private:
  void draw_face(const UiPainter& p, const UiRect& r, Color base) const;
  void draw_tile(const UiPainter& p, const UiRect& r) const;
  void draw_picture(const UiPainter& p, const UiRect& r) const;
};

// A bordered card with an optional title strip across its top.
class MenuCard : public Widget {
  TF_COMPONENT(MenuCard)
 public:
  Color color = menu_style::kInk;
  Color edge = menu_style::kEdge;
  Color strip = menu_style::kStrip;    // the title strip
  Color accent = menu_style::kAccent;  // the line under it
  std::string title;
  float title_size = 34;
  float strip_height = 62;
  MenuCard() { raycast_target = true; }
  void draw(const UiPainter& p) override;
};

// Colour helpers.
Color shade(Color c, float k);

}  // namespace tf
