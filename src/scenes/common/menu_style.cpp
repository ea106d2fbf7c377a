/*
 * Paints the menu's buttons and cards as stacks of rectangles laid back to front, so the order of
 * the fills makes the look. MenuButton::draw hands pictures and tiles to painters of their own;
 * the other looks get a raised face, over which it lays the icon, the text and the subtitle. The
 * painters store nothing: held, selected and interactable are read again at each draw. Fixed
 * lengths go through p.u, while shares of the height scale with the rectangle.
 */
#include "scenes/common/menu_style.h"

#include <algorithm>

namespace tf {

TF_COMPONENT_TYPE(MenuButton) {
  t.inherit<Button>();
  t.field("look", &MenuButton::look);
  t.field("subtitle", &MenuButton::subtitle);
  t.field("selected", &MenuButton::selected);
}

TF_COMPONENT_TYPE(MenuCard) {
  t.inherit<Widget>();
  t.field("title", &MenuCard::title);
  t.field("color", &MenuCard::color);
}

// Scales the three channels and keeps alpha. The clamp matters for k above 1: 0.58 at k = 2 gives
// 1, not 1.16.
Color shade(Color c, float k) {
  return {std::clamp(c.r * k, 0.f, 1.f), std::clamp(c.g * k, 0.f, 1.f), std::clamp(c.b * k, 0.f, 1.f), c.a};
}

namespace {

Color base_of(ButtonLook look) {
  switch (look) {
    case ButtonLook::Primary: return menu_style::kAccent;
    case ButtonLook::Danger: return menu_style::kDanger;
    case ButtonLook::Steel: return menu_style::kSteel;
    case ButtonLook::Ghost: return {0.08f, 0.10f, 0.13f, 0.72f};
    // Normal lands here. Tile and Picture would too, but draw returns before it asks for their
    // colour.
    default: return menu_style::kOlive;
  }
}

// A negative d grows the rectangle about the same centre: -3 turns a width of 100 into 106, which
// is how the frames are made.
UiRect inset(const UiRect& r, float d) { return {r.x + d, r.y + d, r.w - 2 * d, r.h - 2 * d}; }

}  // namespace

MenuButton::MenuButton() {
  click_sound.clear();  // the menu plays its own click sources, which the sound switch governs
  font_size = 28;
}

void MenuButton::draw_face(const UiPainter& p, const UiRect& r, Color base) const {
  // The cap keeps low buttons from turning into pills: at 30 units high the radius is 9, not 12.
  const float round = std::min(p.u(12), r.h * 0.3f);
  const bool down = pressed();
  const float sink = down ? p.u(3) : 0.f;
  // At rest 5 units of the lip show below the body; held, the body drops by 3 and leaves 2.
  UiRect body{r.x, r.y + sink, r.w, r.h - p.u(5)};
  // Drop shadow and the darker lip under the face, which the face covers when held.
  p.fill({r.x + p.u(2), r.y + p.u(6), r.w - p.u(4), r.h - p.u(2)}, {0, 0, 0, 0.35f}, round / p.local);
  p.fill({r.x, r.y + p.u(5), r.w, r.h - p.u(5)}, shade(base, 0.55f), round / p.local);
  p.fill(body, down ? shade(base, 0.82f) : base, round / p.local);
  // The lit upper half, and a thin bright edge along the top.
  p.fill({body.x + p.u(3), body.y + p.u(2), body.w - p.u(6), body.h * 0.46f}, {1, 1, 1, down ? 0.04f : 0.10f},
         round * 0.8f / p.local);
  p.fill({body.x + round, body.y + p.u(1), body.w - 2 * round, p.u(2)}, {1, 1, 1, 0.22f}, 1);
  if (selected) {
    p.fill({r.x - p.u(4), r.y - p.u(4), r.w + p.u(8), p.u(3)}, menu_style::kGold, 1);
    p.fill({r.x - p.u(4), r.y + r.h + p.u(1), r.w + p.u(8), p.u(3)}, menu_style::kGold, 1);
  }
}

void MenuButton::draw_tile(const UiPainter& p, const UiRect& r) const {
  const bool down = pressed();
  UiRect face = down ? inset(r, p.u(4)) : r;
  // The shadow follows r and not the shrunken face, so it stays still while a held tile draws in.
  p.fill({r.x + p.u(3), r.y + p.u(6), r.w, r.h}, {0, 0, 0, 0.4f}, 10);
  Color frame = selected ? menu_style::kGold : (interactable ? menu_style::kEdge : Color{0.3f, 0.3f, 0.3f, 0.6f});
  // The frame is a larger rectangle that the picture then covers but for its rim, so it has to be
  // drawn first.
  p.fill(inset(face, -p.u(3)), frame, 12);
  Color tint = interactable ? (down ? Color{0.8f, 0.8f, 0.8f, 1} : Color{1, 1, 1, 1}) : Color{0.38f, 0.38f, 0.38f, 1};
  if (texture) p.image(face, *texture, tint);
  else p.fill(face, interactable ? normal_color : disabled_color, 10);
  // A dark band at the foot carries the text.
  p.fill({face.x, face.y + face.h * 0.62f, face.w, face.h * 0.38f}, {0.02f, 0.03f, 0.04f, 0.72f}, 0);
  Color tc = text_color;
  if (!interactable) tc.a *= 0.55f;
  // On a face 200 high the band starts at 124, the title fills 124 to 166 and the subtitle 162 to
  // 192.
  UiRect title{face.x + p.u(14), face.y + face.h * 0.62f, face.w - p.u(28), face.h * 0.21f};
  p.text(title, text, font_size, tc, TextAlign::MiddleLeft);
  if (!subtitle.empty()) {
    UiRect sub{face.x + p.u(14), face.y + face.h * 0.81f, face.w - p.u(28), face.h * 0.15f};
    p.text(sub, subtitle, font_size * 0.62f, interactable ? menu_style::kMuted : Color{0.6f, 0.6f, 0.6f, 0.5f},
           TextAlign::MiddleLeft);
  }
}

void MenuButton::draw_picture(const UiPainter& p, const UiRect& r) const {
  UiRect face = pressed() ? inset(r, p.u(3)) : r;
  p.fill({r.x + p.u(2), r.y + p.u(4), r.w, r.h}, {0, 0, 0, 0.4f}, 6);
  p.fill(inset(face, -p.u(2)), selected ? menu_style::kGold : Color{0.1f, 0.12f, 0.14f, 1}, 6);
  if (texture) p.image(face, *texture, pressed() ? Color{0.8f, 0.8f, 0.8f, 1} : Color{1, 1, 1, 1});
}

void MenuButton::draw(const UiPainter& p) {
  const UiRect& r = rect();
  if (look == ButtonLook::Picture) {
    draw_picture(p, r);
    return;
  }
  if (look == ButtonLook::Tile) {
    draw_tile(p, r);
    return;
  }
  Color base = interactable ? base_of(look) : disabled_color;
  draw_face(p, r, base);
  // Repeats the sink and the lip height of draw_face; change them together, or the text no longer
  // moves with the face.
  const float sink = pressed() ? p.u(3) : 0.f;
  UiRect body{r.x, r.y + sink, r.w, r.h - p.u(5)};
  Color tc = text_color;
  if (!interactable) tc.a *= 0.5f;
  float left = body.x + p.u(18);
  if (icon) {
    float s = body.h * 0.58f;
    bool alone = text.empty();
    // An icon without text is centred; beside text it starts 18 units in. With a body 100 high it
    // is 58 wide, and the text begins at 18 + 58 + 12 = 88.
    float ix = alone ? body.x + (body.w - s) * 0.5f : left;
    p.image({ix, body.y + (body.h - s) * 0.5f, s, s}, *icon, icon_tint);
    left = ix + s + p.u(12);
  }
  if (text.empty()) return;
  // An icon overrides `align`, because only the left-aligned rectangle starts after the icon.
  TextAlign a = icon ? TextAlign::MiddleLeft : align;
  UiRect text_rect = a == TextAlign::MiddleLeft ? UiRect{left, body.y, body.x + body.w - left - p.u(12), body.h}
                                                : UiRect{body.x + p.u(12), body.y, body.w - p.u(24), body.h};
  if (subtitle.empty()) {
    p.text(text_rect, text, font_size, tc, a);
    return;
  }
  UiRect top = text_rect, bottom = text_rect;
  // The two lines overlap a little: on a body 100 high the first takes 6 to 64, the second 56 to
  // 92.
  top.h = body.h * 0.58f;
  top.y = body.y + body.h * 0.06f;
  bottom.y = body.y + body.h * 0.56f;
  bottom.h = body.h * 0.36f;
  p.text(top, text, font_size, tc, a);
  p.text(bottom, subtitle, font_size * 0.58f, {tc.r, tc.g, tc.b, tc.a * 0.78f}, a);
}

void MenuCard::draw(const UiPainter& p) {
  const UiRect& r = rect();
  // Lengths in the card's own units (p.u), as its rectangle is.
  const float strip_h = p.u(strip_height);
  p.fill({r.x + p.u(4), r.y + p.u(8), r.w, r.h}, {0, 0, 0, 0.35f}, 14);
  p.fill(inset(r, -p.u(2)), edge, 14);
  p.fill(r, color, 12);
  if (title.empty()) return;
  p.fill({r.x, r.y, r.w, strip_h}, strip, 12);
  // Covers the last 3 units of the strip, so strip_height includes this line.
  p.fill({r.x, r.y + strip_h - p.u(3), r.w, p.u(3)}, accent, 0);
  p.text({r.x + p.u(24), r.y, r.w - p.u(48), strip_h}, title, title_size, menu_style::kText, TextAlign::MiddleLeft);
}

}  // namespace tf
