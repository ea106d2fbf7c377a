#pragma once
// Interface pieces the side scenes share: a canvas, labels, panels, buttons that open scenes.
#include <string>

#include "engine/core/math.h"
#include "engine/ui/ui_types.h"

namespace tf {

class World;
class SceneObject;
class Label;
class Button;

namespace side {

SceneObject* canvas(World& w);
// A label at an anchor point of its parent (canvas units).
Label* label(World& w, SceneObject* parent, const std::string& name, const std::string& text, Vec2 anchor, Vec2 offset,
             Vec2 size, float font, TextAlign align = TextAlign::MiddleCenter, Color color = {1, 1, 1, 1});
// A card in the main menu's style.
SceneObject* panel(World& w, SceneObject* parent, const std::string& name, Vec2 anchor, Vec2 offset, Vec2 size,
                   Color color = {0.05f, 0.07f, 0.10f, 0.86f});
// A button in the main menu's style that loads `scene` when clicked.
Button* door_button(World& w, SceneObject* parent, const std::string& name, const std::string& text,
                    const std::string& scene, Vec2 anchor, Vec2 offset, Vec2 size, float font = 28);
// The on-screen way back: a BACK button that opens `scene`, by default at the top left where the
// menu's panels have theirs.
Button* back_button(World& w, SceneObject* parent, const std::string& scene, Vec2 anchor = {0, 0},
                    Vec2 offset = {110, 134});
// An object whose SceneDoor opens `scene` on Escape.
SceneObject* escape_door(World& w, const std::string& scene);
// A strip along the bottom of the screen with a hint.
void hint_bar(World& w, SceneObject* parent, const std::string& text);

}  // namespace side
}  // namespace tf
