#pragma once
// Image: a texture (or a render texture such as the mini-map) or a plain colour, optionally
// filled only in part (health bars): fill_amount 0..1 from the left (horizontal) or the bottom.
#include "engine/render/texture.h"
#include "engine/ui/widget.h"

namespace tf {

enum class FillMethod { Horizontal = 0, Vertical = 1 };
TF_ENUM_NAMES(FillMethod, "Horizontal", "Vertical");

class Image : public Widget {
  TF_COMPONENT(Image)
 public:
  TexturePtr texture;
  Color color{1, 1, 1, 1};
  float fill_amount = 1;
  FillMethod fill_method = FillMethod::Horizontal;
  void draw(const UiPainter& p) override;
  // The part of the rectangle the fill covers.
  UiRect filled_rect() const;
};

// Panel: a background for a group of widgets; shown and hidden with its object.
class Panel : public Image {
  TF_COMPONENT(Panel)
 public:
  Panel() {
    color = {0.08f, 0.1f, 0.14f, 0.85f};
    stretch();
  }
};

}  // namespace tf
