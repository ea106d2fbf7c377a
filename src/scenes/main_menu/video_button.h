#pragma once
// The rewarded-video button ("+100 CASH"). It calls the video button handler of the ad
// helpers' component when the game has one, and is left out of the menu when it has not.
#include "engine/core/math.h"

namespace tf {

struct MenuUi;
class SceneObject;
class MenuButton;

// The button, or nullptr when no component declares the handler.
MenuButton* add_video_button(const MenuUi& ui, SceneObject* parent, const char* name, Vec2 anchor, Vec2 offset, Vec2 size);

}  // namespace tf
