/*
 * Creates the side scenes' interface pieces as objects under a given parent, each with its
 * component placed and styled. The larger pieces are built from the smaller: the back button is a
 * restyled door button, and the hint bar is a panel with a label in it. Changing scene goes
 * through a SceneDoor, reached either by a button on the same object or by the Escape key.
 */
#include "scenes/side/side_ui.h"

#include "engine/scene/world.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "scenes/common/menu_icons.h"
#include "scenes/common/menu_style.h"
#include "scenes/side/scene_door.h"

namespace tf::side {

SceneObject* canvas(World& w) {
  SceneObject* c = w.create_object("Canvas");
  c->add_component<Canvas>()->stretch();
  return c;
}

Label* label(World& w, SceneObject* parent, const std::string& name, const std::string& text, Vec2 anchor, Vec2 offset,
             Vec2 size, float font, TextAlign align, Color color) {
  auto* l = w.create_object(name, parent)->add_component<Label>();
  l->place(anchor, offset, size);
  l->text = text;
  l->font_size = font;
  l->alignment = align;
  l->color = color;
  return l;
}

SceneObject* panel(World& w, SceneObject* parent, const std::string& name, Vec2 anchor, Vec2 offset, Vec2 size,
                   Color color) {
  // The menu's card: a bordered body, the same as the main menu's panels.
  SceneObject* o = w.create_object(name, parent);
  auto* p = o->add_component<MenuCard>();
  p->place(anchor, offset, size);
  p->color = color;
  // The card takes no pointer rays, so it doesn't block clicks meant for what lies behind it.
  p->raycast_target = false;
  return o;
}

Button* door_button(World& w, SceneObject* parent, const std::string& name, const std::string& text,
                    const std::string& scene, Vec2 anchor, Vec2 offset, Vec2 size, float font) {
  SceneObject* o = w.create_object(name, parent);
  auto* door = o->add_component<SceneDoor>();
  door->scene = scene;
  auto* b = o->add_component<MenuButton>();
  b->place(anchor, offset, size);
  b->text = text;
  b->font_size = font;
  b->look = ButtonLook::Normal;
  b->click_sound = "click";  // the menu's look, the side scenes' own click (the menu plays its own)
  // The click finds its target by name, the Open method of the SceneDoor added above. The compiler
  // can't check these strings, so a rename must be repeated here.
  b->bind(o, "Open", "SceneDoor");
  return b;
}

Button* back_button(World& w, SceneObject* parent, const std::string& scene, Vec2 anchor, Vec2 offset) {
  // The cast holds only because door_button creates a MenuButton and returns it as a Button;
  // change both together.
  auto* b = static_cast<MenuButton*>(door_button(w, parent, "BackButton", "BACK", scene, anchor, offset, {170, 62}));
  b->look = ButtonLook::Steel;
  b->icon = menu_icon("back");
  return b;
}

SceneObject* escape_door(World& w, const std::string& scene) {
  SceneObject* o = w.create_object("EscapeDoor");
  auto* door = o->add_component<SceneDoor>();
  door->scene = scene;
  door->on_escape = true;
  return o;
}

void hint_bar(World& w, SceneObject* parent, const std::string& text) {
  // Anchored to the bottom centre and lifted by 24, half the bar's height of 48.
  SceneObject* bar = panel(w, parent, "HintBar", {0.5f, 1}, {0, -24}, {1280, 48}, {0.04f, 0.05f, 0.06f, 0.7f});
  label(w, bar, "Hint", text, {0.5f, 0.5f}, {0, 0}, {1240, 40}, 22);
}

}  // namespace tf::side
