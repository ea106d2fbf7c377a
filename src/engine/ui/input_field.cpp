/*
 * Edits one line of UTF-8 text while focused, working in whole characters rather than bytes. focus
 * and end_edit switch the state and tell the UI module, and ui_update feeds in the keyboard. Both
 * typed and set text pass through type, which applies the character rules; writing to the text
 * field directly bypasses them.
 */
#include "engine/ui/input_field.h"

#include <cmath>

#include "engine/input/input_module.h"
#include "engine/scene/world.h"
#include "engine/ui/ui_module.h"

namespace tf {

TF_COMPONENT_TYPE(InputField) {
  t.inherit<Widget>();
  t.field("text", &InputField::text);
  t.field("placeholder", &InputField::placeholder);
  t.field("character_limit", &InputField::character_limit);
  t.field("interactable", &InputField::interactable);
  t.field("font_size", &InputField::font_size);
  t.field("on_end_edit", &InputField::on_end_edit);
  t.handler("SetText", &InputField::SetText);
  t.handler("EndEdit", &InputField::EndEdit);
}

namespace {
bool is_continuation(unsigned char c) { return (c & 0xC0) == 0x80; }
}  // namespace

// Counts the bytes that begin a character: "é" is C3 A9, and only C3 counts.
size_t utf8_length(std::string_view s) {
  size_t n = 0;
  for (unsigned char c : s) n += !is_continuation(c);
  return n;
}

// t is a separate string, so passing a copy of the field's own text survives the clear.
void InputField::set_text(std::string t) {
  text.clear();
  type(t);
}

void InputField::type(std::string_view utf8) {
  size_t count = utf8_length(text);
  size_t i = 0;
  while (i < utf8.size()) {
    size_t len = 1;
    while (i + len < utf8.size() && is_continuation(static_cast<unsigned char>(utf8[i + len]))) ++len;
    char c = utf8[i];
    if (c != '\n' && c != '\r' && c != '\t') {
      // Tested before each whole character, so the limit never splits one: with limit 5 and "abcd"
      // present, typing "éf" adds only "é".
      if (character_limit > 0 && count >= static_cast<size_t>(character_limit)) break;
      text.append(utf8.substr(i, len));
      ++count;
    }
    i += len;
  }
}

void InputField::backspace() {
  if (text.empty()) return;
  // Steps back over continuation bytes to the first byte of the last character, so all of it is
  // erased.
  size_t i = text.size() - 1;
  while (i > 0 && is_continuation(static_cast<unsigned char>(text[i]))) --i;
  text.erase(i);
}

void InputField::focus() {
  if (!interactable || !is_active_and_enabled() || focused_) return;
  focused_ = true;
  caret_time_ = 0;
  if (UiModule* ui = UiModule::of(world())) ui->set_focus(this);
}

void InputField::end_edit() {
  if (!focused_) return;
  // Cleared before the handlers run, so a handler that ends the edit again returns at once and
  // they are not called twice.
  focused_ = false;
  if (UiModule* ui = UiModule::of(world())) ui->clear_focus(this);
  invoke_bindings(world(), on_end_edit, HandlerArg(text), *this);
}

void InputField::ui_update(UiModule&) {
  if (!focused_) return;
  InputModule* in = InputModule::of(world());
  if (!in) return;
  // Unscaled, so the caret still blinks while the time scale is 0.
  caret_time_ += world().time().unscaled_delta_time;
  // Typed text goes in before return is tested, so the handlers also get what was typed in that
  // frame.
  type(in->text_typed());
  if (in->key_down("backspace")) backspace();
  if (in->key_down("return") || in->key_down("keypad enter")) end_edit();
}

void InputField::on_deactivate() {
  // Hiding the field drops the edit without calling handlers: scene unloads hide everything.
  if (focused_) {
    focused_ = false;
    if (UiModule* ui = UiModule::of(world())) ui->clear_focus(this);
  }
  Widget::on_deactivate();
}

void InputField::draw(const UiPainter& p) {
  UiRect r = rect();
  p.fill(r, background_color, 6);
  if (focused_) p.fill({r.x, r.y + r.h - 3, r.w, 3}, {0.4f, 0.7f, 1, 1});
  UiRect inner{r.x + 10, r.y, r.w - 20, r.h};
  // Shown for the first half of each second; focus resets the time, so the caret appears at once.
  bool show_caret = focused_ && std::fmod(caret_time_, 1.f) < 0.5f;
  if (text.empty() && !focused_) {
    p.text(inner, placeholder, font_size, {text_color.r, text_color.g, text_color.b, 0.45f}, TextAlign::MiddleLeft);
  } else {
    p.text(inner, show_caret ? text + "|" : text, font_size, text_color, TextAlign::MiddleLeft);
  }
}

}  // namespace tf
