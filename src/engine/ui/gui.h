#pragma once
// The immediate-mode GUI, for a component's on_gui hook: draw a texture, a label or a button in
// a pixel rectangle of the screen (origin top-left). Outside the GUI pass these draw nothing
// and buttons report no click.
#include <string_view>

#include "engine/core/math.h"
#include "engine/ui/ui_types.h"

namespace tf {

class World;
class Texture;

namespace gui {

void draw_texture(World& world, const UiRect& px, const Texture& texture, const Color& tint = {});
// font_px 0: 20 pixels scaled with the canvas.
void label(World& world, const UiRect& px, std::string_view text, float font_px = 0, const Color& color = {},
           TextAlign align = TextAlign::UpperLeft);
// True in the frame the primary pointer is released inside the rectangle after going down in it.
bool button(World& world, const UiRect& px, std::string_view text, float font_px = 0);

}  // namespace gui
}  // namespace tf
