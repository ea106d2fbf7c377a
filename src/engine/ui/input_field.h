#pragma once
// InputField: one line of text typed from the keyboard (or the platform's on-screen keyboard)
// while it has focus. Return, or a touch elsewhere, ends the edit and calls the end-edit
// handlers with the text; hiding the field drops the edit silently.
#include "engine/ui/widget.h"

namespace tf {

class InputField : public Widget {
  TF_COMPONENT(InputField)
 public:
  std::string text;
  std::string placeholder;
  int character_limit = 0;  // characters (not bytes); 0: no limit
  bool interactable = true;
  float font_size = 24;
  Color text_color{1, 1, 1, 1};
  Color background_color{0.1f, 0.1f, 0.12f, 0.9f};
  std::vector<UiBinding> on_end_edit;

  // Sets the text, cut to the character limit.
  void set_text(std::string t);
  // Appends typed text within the limit; drops line breaks.
  void type(std::string_view utf8);
  void backspace();
  bool focused() const { return focused_; }
  void focus();
  // Ends the edit: loses focus and calls the handlers.
  void end_edit();

  void draw(const UiPainter& p) override;
  bool handles_pointer() const override { return interactable; }
  void pointer_down(Vec2) override { focus(); }
  void ui_update(UiModule& ui) override;
  void on_deactivate() override;

  void SetText(std::string t) { set_text(std::move(t)); }
  void EndEdit() { end_edit(); }

 private:
  bool focused_ = false;
  float caret_time_ = 0;
};

// Number of UTF-8 characters in s.
size_t utf8_length(std::string_view s);

}  // namespace tf
