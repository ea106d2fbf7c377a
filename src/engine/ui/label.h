#pragma once
// Label: a line (or lines) of text in its rectangle.
#include "engine/ui/widget.h"

namespace tf {

class Label : public Widget {
  TF_COMPONENT(Label)
 public:
  std::string text;
  float font_size = 24;  // canvas units
  Color color{1, 1, 1, 1};
  TextAlign alignment = TextAlign::MiddleCenter;
  Label() { raycast_target = false; }
  void draw(const UiPainter& p) override;
};

}  // namespace tf
