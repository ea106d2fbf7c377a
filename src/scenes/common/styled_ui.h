#pragma once
// Builders for widgets in the menu style, shared by the main menu and the battle's panels.
// Buttons bind their handler on one component of one object (the menu's, the battle flow
// manager's).
#include <string>

#include "engine/core/math.h"
#include "engine/render/texture.h"
#include "engine/ui/ui_types.h"
#include "scenes/common/menu_style.h"

namespace tf {

class World;
class SceneObject;
class Label;
class Image;

struct StyledUi {
  World& w;
  SceneObject* target;    // carries the component the buttons call
  const char* component;  // that component's type name

  // A button calling the target's `handler` (none when empty).
  MenuButton* button(SceneObject* parent, const std::string& name, const std::string& text, Vec2 anchor, Vec2 offset,
                     Vec2 size, const std::string& handler, ButtonLook look = ButtonLook::Normal) const;
  // Left-aligned text starts at `offset`, right-aligned text ends there, other text centres on it.
  Label* text(SceneObject* parent, const std::string& name, const std::string& s, Vec2 anchor, Vec2 offset, Vec2 size,
              float font, TextAlign align = TextAlign::MiddleCenter, Color color = menu_style::kText) const;
  // A bordered card, with a title strip when `title` is not empty; it shrinks to stay on the
  // screen at a large interface scale.
  MenuCard* card(SceneObject* parent, const std::string& name, const std::string& title, Vec2 anchor, Vec2 offset,
                 Vec2 size) const;
  // A picture that lets the pointer through.
  Image* image(SceneObject* parent, const std::string& name, TexturePtr texture, Vec2 anchor, Vec2 offset, Vec2 size,
               Color color = {1, 1, 1, 1}) const;
  // A full-screen layer that lets the pointer through (a panel's root), active or not.
  SceneObject* layer(SceneObject* parent, const std::string& name, bool active) const;
  // A full-screen layer shaded enough to read over the 3D stage (a navigation panel), inactive.
  SceneObject* shaded(SceneObject* parent, const std::string& name) const;
  // A full-screen dimmed layer that takes the pointer (the root of a modal panel), inactive.
  SceneObject* modal(SceneObject* parent, const std::string& name) const;
};

}  // namespace tf
