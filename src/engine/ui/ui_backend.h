#pragma once
// The seam between the UI module and a drawing library: Dear ImGui draw lists when windowed,
// the null backend headless (it records what would be drawn and draws nothing). Every call takes
// screen pixels with the origin at the top-left.
#include <span>
#include <string_view>

#include "engine/scene/screen.h"
#include "engine/ui/ui_types.h"

namespace tf {

class CommandHost;
class Texture;

class UiBackend {
 public:
  virtual ~UiBackend() = default;
  virtual const char* name() const = 0;
  // Before the GUI frame opens (frame step 1): fonts and other set-up.
  virtual void prepare() {}
  // Opens this frame's drawing; false when nothing can be drawn now.
  virtual bool begin(const Screen& screen) = 0;
  // False for a backend whose widget drawing no one sees or keeps: the GUI pass then runs for the
  // immediate-mode GUI alone, without laying out or drawing widgets.
  virtual bool shows_widgets() const { return true; }
  virtual void end() {}
  virtual void fill_rect(const UiRect& px, const Color& color, float rounding) = 0;
  virtual void image(const UiRect& px, const Texture& texture, const Color& tint, Vec2 uv0, Vec2 uv1) = 0;
  virtual void text(const UiRect& px, std::string_view text, float size_px, const Color& color, TextAlign align) = 0;
  virtual void circle(Vec2 center_px, float radius_px, const Color& color, bool filled) = 0;
  // A polygon that every point sees its first point from (a convex one, or an arrow head listed
  // from its tip), filled with `fill`, then outlined `outline_px` wide (no outline at 0).
  virtual void polygon(std::span<const Vec2> points_px, const Color& fill, const Color& outline, float outline_px) {
    (void)points_px, (void)fill, (void)outline, (void)outline_px;
  }
  // Size of a line of text in pixels.
  virtual Vec2 measure_text(std::string_view text, float size_px) const {
    return {static_cast<float>(text.size()) * size_px * 0.55f, size_px};
  }
  // Draws above everything else (windows included) until switched off; the ad placeholders.
  virtual void set_top_layer(bool on) { (void)on; }
  // The in-game console window; `open` goes false when the player closes it.
  virtual void console_window(CommandHost&, bool&) {}
};

}  // namespace tf
