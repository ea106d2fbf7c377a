/*
 * Draws textures, labels and buttons through the UI backend at the moment of the call.
 * open_backend yields a backend only during the GUI pass, which is what makes these calls do
 * nothing outside it. Buttons keep no state: each adds its rectangle to the current pass's list,
 * and hot_control tests the press against the last pass's list.
 */
#include "engine/ui/gui.h"

#include "engine/input/input_module.h"
#include "engine/scene/world.h"
#include "engine/ui/ui_module.h"

namespace tf::gui {

namespace {

UiBackend* open_backend(World& world) {
  UiModule* ui = UiModule::of(world);
  return ui && ui->in_gui_pass() ? &ui->backend() : nullptr;
}

// A positive size is used as it is; otherwise 20 is scaled with the canvas, giving 30 at a scale
// of 1.5.
float default_font(World& world, float font_px) {
  if (font_px > 0) return font_px;
  UiModule* ui = UiModule::of(world);
  return 20.f * (ui ? ui->canvas_scale() : 1.f);
}

// Screen pixels, origin bottom-left (touches) to origin top-left (GUI rectangles).
Vec2 flip(World& world, Vec2 p) { return {p.x, static_cast<float>(world.screen().height) - p.y}; }

}  // namespace

void draw_texture(World& world, const UiRect& px, const Texture& texture, const Color& tint) {
  if (UiBackend* b = open_backend(world)) b->image(px, texture, tint, {0, 0}, {1, 1});
}

LabelStyle& label_style(World& world) {
  // Shared by every world without a UI module, so a change made through one shows in the others.
  static LabelStyle fallback;
  UiModule* ui = UiModule::of(world);
  return ui ? ui->gui_label_style() : fallback;
}

void label(World& world, const UiRect& px, std::string_view text) {
  const LabelStyle& st = label_style(world);
  label(world, px, text, st.font_px, st.color, st.alignment);
}

void label(World& world, const UiRect& px, std::string_view text, float font_px, const Color& color, TextAlign align) {
  if (UiBackend* b = open_backend(world)) b->text(px, text, default_font(world, font_px), color, align);
}

// Press and release must both fall inside, so dragging onto or off the button gives no click.
// Without an input module it is drawn but reports none.
bool button(World& world, const UiRect& px, std::string_view text, float font_px) {
  UiBackend* b = open_backend(world);
  if (!b) return false;
  UiModule::of(world)->gui_buttons_now().push_back(px);
  InputModule* in = InputModule::of(world);
  bool held_here = false, clicked = false;
  if (in) {
    bool pressed_in = px.contains(flip(world, in->pointer_press_position()));
    bool now_in = px.contains(flip(world, in->pointer_position()));
    held_here = in->pointer_held() && pressed_in && now_in;
    clicked = in->pointer_up() && pressed_in && now_in;
  }
  b->fill_rect(px, held_here ? Color{0.15f, 0.15f, 0.18f, 0.95f} : Color{0.25f, 0.25f, 0.3f, 0.9f}, 6);
  b->text(px, text, default_font(world, font_px), {1, 1, 1, 1}, TextAlign::MiddleCenter);
  return clicked;
}

bool hot_control(World& world) {
  UiModule* ui = UiModule::of(world);
  InputModule* in = InputModule::of(world);
  if (!ui || !in || !(in->pointer_held() || in->pointer_down())) return false;
  // Only the press position counts, so dragging off the button keeps this true until release.
  Vec2 press = flip(world, in->pointer_press_position());
  for (const UiRect& r : ui->gui_buttons_last())
    if (r.contains(press)) return true;
  return false;
}

}  // namespace tf::gui
