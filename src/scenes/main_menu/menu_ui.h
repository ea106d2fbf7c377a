#pragma once
// The main menu's builders: the shared ones in the menu style, their buttons binding their
// handler on the menu's component and then one of its click sounds (the sound switch silences
// those sources), and the panels' header.
#include <string>
#include <utility>

#include "scenes/common/styled_ui.h"  // the builders, their types and the style

namespace tf {

// The click sound a button plays, by the menu's handler that plays it.
namespace click {
inline constexpr const char* Normal = "NormalClickFn";
inline constexpr const char* Back = "BackClickFn";
inline constexpr const char* Open = "OpeningFn";
inline constexpr const char* Close = "ClosingFn";
inline constexpr const char* Buy = "PurchaseFn";
}  // namespace click

struct MenuUi {
  World& w;
  SceneObject* menu;  // carries the MainMenu component

  // The shared builders, their buttons calling MainMenu.
  StyledUi styled() const { return {w, menu, "MainMenu"}; }
  // A button calling MainMenu's `handler` (none when empty) and then the click sound.
  MenuButton* button(SceneObject* parent, const std::string& name, const std::string& text, Vec2 anchor, Vec2 offset,
                     Vec2 size, const std::string& handler, ButtonLook look = ButtonLook::Normal,
                     const char* sound = click::Normal) const;
  // Left-aligned text starts at `offset`, right-aligned text ends there, other text centres on it.
  Label* text(SceneObject* parent, const std::string& name, const std::string& s, Vec2 anchor, Vec2 offset, Vec2 size,
              float font, TextAlign align = TextAlign::MiddleCenter, Color color = menu_style::kText) const {
    return styled().text(parent, name, s, anchor, offset, size, font, align, color);
  }
  MenuCard* card(SceneObject* parent, const std::string& name, const std::string& title, Vec2 anchor, Vec2 offset,
                 Vec2 size) const {
    return styled().card(parent, name, title, anchor, offset, size);
  }
  Image* image(SceneObject* parent, const std::string& name, TexturePtr texture, Vec2 anchor, Vec2 offset, Vec2 size,
               Color color = {1, 1, 1, 1}) const {
    return styled().image(parent, name, std::move(texture), anchor, offset, size, color);
  }
  // A full-screen layer that lets the pointer through (a panel's root), active or not.
  SceneObject* layer(SceneObject* parent, const std::string& name, bool active) const {
    return styled().layer(parent, name, active);
  }
  // A full-screen layer shaded enough to read over the 3D stage (a navigation panel), inactive.
  SceneObject* shaded(SceneObject* parent, const std::string& name) const { return styled().shaded(parent, name); }
  // A full-screen dimmed layer that takes the pointer (the root of a modal panel), inactive.
  SceneObject* modal(SceneObject* parent, const std::string& name) const { return styled().modal(parent, name); }
  // A panel's header: a back button at the left and a title beside it; returns the subtitle's
  // label (nullptr without one).
  Label* header(SceneObject* panel, const std::string& title, const std::string& back_handler,
              const std::string& subtitle = {}) const;
};

}  // namespace tf
