/*
 * Builds interface widgets in code: each builder creates a named object under the given parent,
 * adds one widget component, sets its placement and look, and returns it for the caller to adjust
 * further. The three full-screen builders return the object instead, since callers switch the
 * whole panel on and off through it. Only buttons use the shared target and component name; the
 * rest need just the world.
 */
#include "scenes/common/styled_ui.h"

#include "engine/scene/world.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"

namespace tf {

MenuButton* StyledUi::button(SceneObject* parent, const std::string& name, const std::string& label, Vec2 anchor,
                             Vec2 offset, Vec2 size, const std::string& handler, ButtonLook look) const {
  SceneObject* o = w.create_object(name, parent);
  auto* b = o->add_component<MenuButton>();
  b->place(anchor, offset, size);
  b->text = label;
  b->look = look;
  if (look == ButtonLook::Primary) b->text_color = {0.12f, 0.08f, 0.02f, 1};
  if (!handler.empty()) b->bind(target, handler, component);
  return b;
}

Label* StyledUi::text(SceneObject* parent, const std::string& name, const std::string& s, Vec2 anchor, Vec2 offset,
                      Vec2 size, float font, TextAlign align, Color color) const {
  SceneObject* o = w.create_object(name, parent);
  auto* l = o->add_component<Label>();
  // Left-aligned text starts at the offset and right-aligned text ends there.
  int column = static_cast<int>(align) % 3;
  // The remainder by 3 relies on the alignments being listed left, centre, right within each row.
  // It sets the pivot's x: right-aligned text 200 wide at offset x 50 spans -150 to 50 from its
  // anchor.
  l->place(anchor, offset, size, {column == 0 ? 0.f : column == 2 ? 1.f : 0.5f, 0.5f});
  l->text = s;
  l->font_size = font;
  l->alignment = align;
  l->color = color;
  return l;
}

// The fitted size adds 20 to each dimension, so a 400 x 300 card asks for 420 x 320, which is 10
// on each side.
MenuCard* StyledUi::card(SceneObject* parent, const std::string& name, const std::string& title, Vec2 anchor,
                         Vec2 offset, Vec2 size) const {
  SceneObject* o = w.create_object(name, parent);
  auto* c = o->add_component<MenuCard>();
  c->place(anchor, offset, size);
  c->title = title;
  // Whole on the screen at any interface scale, 10 units clear of its edges (as the battle keeps
  // its panels from the ads).
  c->fit_size = size + Vec2(20, 20);
  return c;
}

Image* StyledUi::image(SceneObject* parent, const std::string& name, TexturePtr texture, Vec2 anchor, Vec2 offset,
                       Vec2 size, Color color) const {
  SceneObject* o = w.create_object(name, parent);
  auto* i = o->add_component<Image>();
  i->place(anchor, offset, size);
  i->texture = std::move(texture);
  i->color = color;
  i->raycast_target = false;
  return i;
}

SceneObject* StyledUi::layer(SceneObject* parent, const std::string& name, bool active) const {
  SceneObject* o = w.create_object(name, parent);
  auto* wd = o->add_component<Widget>();
  wd->stretch();
  // Covering the whole parent, this widget would otherwise catch clicks meant for what lies behind
  // it.
  wd->raycast_target = false;
  o->set_active(active);
  return o;
}

SceneObject* StyledUi::shaded(SceneObject* parent, const std::string& name) const {
  SceneObject* o = w.create_object(name, parent);
  // Placement and pointer handling stay at the panel's defaults; only the half-opaque colour is
  // set.
  auto* p = o->add_component<Panel>();
  p->color = {0.03f, 0.04f, 0.06f, 0.5f};
  o->set_active(false);
  return o;
}

SceneObject* StyledUi::modal(SceneObject* parent, const std::string& name) const {
  SceneObject* o = w.create_object(name, parent);
  auto* p = o->add_component<Panel>();
  p->color = menu_style::kDim;
  // Hidden until the caller activates the object.
  o->set_active(false);
  return o;
}

}  // namespace tf
