/*
 * Turns a press and release, or a direct call to click, into bound handler calls, and draws the
 * button to match its state. pointer_down starts a press, dragging updates only whether the
 * pointer is inside, and pointer_up ends the press and goes through click when let go inside.
 */
#include "engine/ui/button.h"

#include "engine/audio/audio_module.h"
#include "engine/scene/world.h"

namespace tf {

TF_COMPONENT_TYPE(Button) {
  t.inherit<Widget>();
  t.field("interactable", &Button::interactable);
  t.field("text", &Button::text);
  t.field("font_size", &Button::font_size);
  t.field("text_color", &Button::text_color);
  t.field("texture", &Button::texture);
  t.field("normal_color", &Button::normal_color);
  t.field("pressed_color", &Button::pressed_color);
  t.field("disabled_color", &Button::disabled_color);
  t.field("click_sound", &Button::click_sound);
  t.field("click_source", &Button::click_source);
  t.field("on_click", &Button::on_click);
  t.field("on_down", &Button::on_down);
  t.field("on_up", &Button::on_up);
  t.handler("Click", &Button::Click);
}

Button& Button::bind(SceneObject* target, std::string handler, std::string component) {
  UiBinding b;
  b.target = target;
  b.handler = std::move(handler);
  b.component = std::move(component);
  on_click.push_back(std::move(b));
  return *this;
}

Button& Button::bind(SceneObject* target, std::string handler, std::string component, std::string argument) {
  bind(target, std::move(handler), std::move(component));
  on_click.back().argument = std::move(argument);
  // Kept apart from the text, so an empty argument can be told from none.
  on_click.back().has_argument = true;
  return *this;
}

// Having no sound to play does not stop the click: the handlers still run and the result is true.
bool Button::click() {
  if (!is_active_and_enabled() || !interactable) return false;
  if (SoundSource* source = click_source.get()) {
    // The source's own clip, or the click sound when it has none; silent while it is disabled.
    source->play_one_shot(source->clip ? source->clip : find_audio_clip(click_sound));
  } else if (!click_sound.empty()) {
    if (AudioModule* audio = AudioModule::of(world())) audio->start(nullptr, find_audio_clip(click_sound), 1, false);
  }
  call(on_click);
  return true;
}

void Button::call(const std::vector<UiBinding>& list) {
  invoke_bindings(world(), list, {}, *this);
}

void Button::draw(const UiPainter& p) {
  Color c = !interactable ? disabled_color : (pressed() ? pressed_color : normal_color);
  UiRect r = rect();
  // Moving in by 3% and keeping 94% of the size leaves the button centred: a width of 200 becomes
  // 188, with 6 off each side.
  if (pressed()) {
    // Pressed look: darker and a little smaller.
    r = {r.x + r.w * 0.03f, r.y + r.h * 0.03f, r.w * 0.94f, r.h * 0.94f};
  }
  if (texture) p.image(r, *texture, c);
  else p.fill(r, c, 8);
  Color tc = text_color;
  if (!interactable) tc.a *= 0.5f;
  p.text(r, text, font_size, tc, TextAlign::MiddleCenter);
}

void Button::pointer_down(Vec2) {
  if (!interactable) return;
  pressed_ = true;
  inside_ = true;
  call(on_down);
}

// Sliding off drops the pressed look but keeps the press, so sliding back restores it.
void Button::pointer_drag(Vec2 p) { inside_ = rect().contains(p); }

void Button::pointer_up(Vec2, bool inside) {
  bool was = pressed_;
  // Cleared before the handlers run, so they see the button as released. If it stopped being
  // interactable during the press, on_up is still called but click refuses.
  pressed_ = inside_ = false;
  if (!was) return;
  call(on_up);
  if (inside) click();
}

void Button::on_deactivate() {
  // Drops the press without calling on_up; a later pointer_up then finds nothing to end.
  pressed_ = inside_ = false;
  Widget::on_deactivate();
}

}  // namespace tf
