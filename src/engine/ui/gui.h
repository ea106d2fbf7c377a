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

// How labels draw when the call does not say; changes persist for later labels and passes.
struct LabelStyle {
  TextAlign alignment = TextAlign::UpperLeft;
  float font_px = 0;  // 0: 20 pixels scaled with the canvas
  Color color{1, 1, 1, 1};
};
LabelStyle& label_style(World& world);

void draw_texture(World& world, const UiRect& px, const Texture& texture, const Color& tint = {});
// A label in the current label style.
void label(World& world, const UiRect& px, std::string_view text);
void label(World& world, const UiRect& px, std::string_view text, float font_px, const Color& color, TextAlign align);
// True in the frame the primary pointer is released inside the rectangle after going down in it.
bool button(World& world, const UiRect& px, std::string_view text, float font_px = 0);
// True while the primary pointer's press is held on (or went down this frame on) a button of
// the last GUI pass: a GUI control holds the pointer, so the game should not act on it.
bool hot_control(World& world);

}  // namespace gui
}  // namespace tf
