/*
 * Builds the number dial scene in two steps that share a DialScene: dial_room makes the
 * surroundings and the turning wheel, then dial_interface lays out the card and ties its readout
 * to that wheel. After that the readout's own component keeps the number current.
 */
#include "engine/physics/box_collider.h"
#include "engine/scene/world.h"
#include "engine/ui/label.h"
#include "game/side/rotatefff.h"
#include "scenes/side/banner_off.h"
#include "scenes/side/dial_readout.h"
#include "scenes/side/side_models.h"
#include "scenes/side/side_scenes.h"
#include "scenes/side/side_ui.h"

namespace tf {

namespace {

struct DialScene {
  Rotatefff* dial = nullptr;
  Label* number = nullptr;
};

void dial_room(World& w, DialScene& s) {
  side::apply_look(w, {0.16f, 0.13f, 0.12f, 1}, {0.16f, 0.13f, 0.12f, 1}, 25, 70);
  side::sun(w, {35, 25, 0}, 1.2f);
  side::main_camera(w, {0, 4.2f, -11}, {0, 3.2f, 0}, 45);
  side::ground(w, "Floor", 60, {0.55f, 0.45f, 0.38f, 1});
  // A wall behind the dial: any press on the scene's surfaces turns it.
  SceneObject* wall = w.create_object("Wall");
  side::part(w, wall, "Panel", "box", {0, 6, 6}, {40, 12, 0.5f}, side::solid({0.4f, 0.32f, 0.28f, 1}));
  auto* col = wall->add_component<BoxCollider>();
  // Same size and centre as the visible panel above, so presses land where the wall is seen;
  // change both together.
  col->size = {40, 12, 0.5f};
  col->center = {0, 6, 6};
  SceneObject* stand = side::dial(w, w.create_object("Dial"));
  // The name has to match the child that side::dial builds, since the result is used without a
  // check.
  SceneObject* wheel = stand->find_child("Wheel");
  s.dial = wheel->add_component<Rotatefff>();
}

void dial_interface(World& w, DialScene& s) {
  SceneObject* canvas = side::canvas(w);
  side::label(w, canvas, "Title", "NUMBER DIAL", {0.5f, 0}, {0, 36}, {600, 50}, 36);
  SceneObject* card = side::panel(w, canvas, "Card", {1, 0.5f}, {-170, -40}, {240, 200});
  side::label(w, card, "Caption", "Number", {0.5f, 0}, {0, 32}, {220, 30}, 24, TextAlign::MiddleCenter,
              {0.8f, 0.82f, 0.86f, 1});
  s.number = side::label(w, card, "Number", "0", {0.5f, 0.5f}, {0, 20}, {220, 120}, 96, TextAlign::MiddleCenter,
                         {1, 0.85f, 0.3f, 1});
  auto* readout = card->add_component<side::DialReadout>();
  readout->label = s.number;
  // dial_room must have run by now, as it is what sets s.dial.
  readout->dial = s.dial;
  side::hint_bar(w, canvas, "Click the dial to turn it on one number; hold to keep turning   |   Esc: back");
  side::back_button(w, canvas, side_scenes::kHubName);
  side::escape_door(w, side_scenes::kHubName);
}

}  // namespace

void build_number_dial_scene(World& w) {
  w.create_object("AdFreeCorner")->add_component<side::BannerOff>();
  // Needed only while building; the pointers in it refer to components that the scene's objects
  // hold.
  DialScene s;
  dial_room(w, s);
  dial_interface(w, s);
}

}  // namespace tf
