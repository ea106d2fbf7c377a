/*
 * Registers a label's fields and draws its text through the painter, inside the rectangle that
 * layout gives it.
 */
#include "engine/ui/label.h"

namespace tf {

TF_COMPONENT_TYPE(Label) {
  t.inherit<Widget>();
  t.field("text", &Label::text);
  t.field("font_size", &Label::font_size);
  t.field("color", &Label::color);
  t.field("alignment", &Label::alignment);
}

void Label::draw(const UiPainter& p) { p.text(rect(), text, font_size, color, alignment); }

}  // namespace tf
