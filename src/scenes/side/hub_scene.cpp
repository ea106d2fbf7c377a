/*
 * Builds the extras hub: three turning models in the world and a panel of buttons leading to the
 * side games. The models are only for show and have no link to the buttons. The buttons and the
 * Escape key are each given a scene name, which must match the name that scene is registered
 * under.
 */
#include "engine/scene/world.h"
#include "engine/ui/label.h"
#include "game/core/identifiers.h"
#include "scenes/side/side_models.h"
#include "scenes/side/side_scenes.h"
#include "scenes/side/side_ui.h"
#include "scenes/side/turntable.h"

namespace tf {

namespace {

// A slowly turning model on a round stand, with its name below.
SceneObject* showpiece(World& w, const std::string& name, const Vec3& at, float scale) {
  SceneObject* stand = w.create_object(name + " Stand");
  stand->transform().set_position(at);
  side::part(w, stand, "Plate", "cylinder", {0, 0.15f, 0}, {4.4f, 0.3f, 4.4f}, side::solid({0.3f, 0.32f, 0.36f, 1}));
  // Only this child turns and is scaled, so the plate keeps its size whatever the model's scale.
  // The plate spans y = 0 to 0.3, which puts the child on its top.
  SceneObject* spin = w.create_object(name, stand);
  spin->transform().set_local_position({0, 0.3f, 0});
  spin->transform().set_local_scale(Vec3(scale));
  spin->add_component<side::Turntable>()->degrees_per_second = 18;
  return spin;
}

void hub_world(World& w) {
  side::apply_look(w, {0.2f, 0.26f, 0.36f, 1}, {0.2f, 0.26f, 0.36f, 1}, 30, 90);
  side::sun(w, {48, 30, 0});
  // Aimed at x = 1, where the tower stands; the other two models are further right, leaving the
  // left of the view to the panel.
  side::main_camera(w, {1, 7.5f, -17}, {1, 2.2f, 0}, 50);
  side::ground(w, "Floor", 80, {0.45f, 0.5f, 0.55f, 1});
  side::cannon_tower(w, showpiece(w, "Tower", {1, 0, 1}, 1.0f));
  SceneObject* dial_spin = showpiece(w, "Dial", {6.2f, 0, -2.5f}, 0.45f);
  // The dial's plinth is 6.4 wide, so at scale 0.45 it takes 2.88 and fits the 4.4 plate.
  side::dial(w, w.create_object("Model", dial_spin));
  side::runner_car(w, showpiece(w, "Car", {11.5f, 0, 3.5f}, 1.1f));
}

void hub_interface(World& w) {
  using namespace side_scenes;
  SceneObject* canvas = side::canvas(w);
  SceneObject* menu = side::panel(w, canvas, "Panel", {0, 0.5f}, {280, 30}, {460, 540});  // below the banner
  side::label(w, menu, "Title", "EXTRAS", {0.5f, 0}, {0, 52}, {420, 70}, 54);
  side::label(w, menu, "Subtitle", "Small side games", {0.5f, 0}, {0, 100}, {420, 30}, 22, TextAlign::MiddleCenter,
              {0.75f, 0.8f, 0.85f, 1});
  struct Entry { const char* name; const char* text; const char* scene; const char* about; };
  const Entry entries[] = {
      {"TowerShopButton", "Tower shop", kTowerShopName, "Buy towers and place them on the field"},
      {"DialButton", "Number dial", kDialName, "Tap to turn the dial one number on"},
      {"RunnerButton", "Tile runner", kRunnerName, "Hold to speed down an endless road"},
  };
  for (int i = 0; i < 3; ++i) {
    // Buttons land at 170, 265 and 360, each description 42 lower. The last one, at 402, stays
    // clear of the back button at 540 - 52 = 488.
    float y = 170 + 95.f * static_cast<float>(i);
    side::door_button(w, menu, entries[i].name, entries[i].text, entries[i].scene, {0.5f, 0}, {0, y}, {380, 58});
    side::label(w, menu, std::string(entries[i].name) + "Info", entries[i].about, {0.5f, 0}, {0, y + 42}, {420, 24}, 18,
                TextAlign::MiddleCenter, {0.7f, 0.75f, 0.8f, 1});
  }
  side::door_button(w, menu, "BackButton", "Back to main menu", scenes::kMainMenuName, {0.5f, 1}, {0, -52}, {300, 52},
                    24);
  side::escape_door(w, scenes::kMainMenuName);
}

}  // namespace

void build_side_hub_scene(World& w) {
  hub_world(w);
  hub_interface(w);
}

}  // namespace tf
