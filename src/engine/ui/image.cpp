/*
 * Draws a tinted texture or a plain colour, cropping a partly filled texture by shrinking the
 * rectangle and texture coordinates together.
 */
#include "engine/ui/image.h"

#include <algorithm>

namespace tf {

TF_COMPONENT_TYPE(Image) {
  t.inherit<Widget>();
  t.field("texture", &Image::texture);
  t.field("color", &Image::color);
  t.field("fill_amount", &Image::fill_amount);
  t.field("fill_method", &Image::fill_method);
}

TF_COMPONENT_TYPE(Panel) { t.inherit<Image>(); }

UiRect Image::filled_rect() const {
  float f = std::clamp(fill_amount, 0.f, 1.f);
  UiRect r = rect();
  if (fill_method == FillMethod::Horizontal) r.w *= f;
  else {
    // Moving the top down keeps the bottom edge fixed: at height 100 and fill 0.25, y grows by 75
    // and 25 remains.
    r.y += r.h * (1 - f);
    r.h *= f;
  }
  return r;
}

void Image::draw(const UiPainter& p) {
  float f = std::clamp(fill_amount, 0.f, 1.f);
  if (f <= 0) return;
  UiRect r = filled_rect();
  if (!texture) {
    p.fill(r, color);
    return;
  }
  // Render targets hold their image bottom row first.
  Vec2 uv0{0, 0}, uv1{1, 1};
  // A vertical fill of 0.25 shows v from 0.75 to 1.
  if (fill_method == FillMethod::Horizontal) uv1.x = f;
  else uv0.y = 1 - f;
  if (texture->is_render_target()) {
    uv0.y = 1 - uv0.y;
    uv1.y = 1 - uv1.y;
  }
  p.image(r, *texture, color, uv0, uv1);
}

}  // namespace tf
