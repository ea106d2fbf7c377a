/*
 * Builds the tile runner scene in two passes that share one small struct. The world pass creates
 * the pool, car, tiles, start strip, engine sound and camera, and leaves the Runner pointer in the
 * struct. The interface pass hands that pointer to the readout, so it has to run second. With a
 * null runner the readout's frame step returns at once and the labels keep their starting text.
 */
#include "engine/audio/sound_source.h"
#include "engine/render/camera.h"
#include "engine/scene/world.h"
#include "engine/ui/label.h"
#include "game/core/identifiers.h"
#include "game/side/pool_manager.h"
#include "game/side/runner.h"
#include "scenes/side/banner_off.h"
#include "scenes/side/runner_readout.h"
#include "scenes/side/side_models.h"
#include "scenes/side/side_scenes.h"
#include "scenes/side/side_sound.h"
#include "scenes/side/side_ui.h"

namespace tf {

namespace {

struct RunnerScene {
  Runner* runner = nullptr;
};

void runner_world(World& w, RunnerScene& s) {
  side::apply_look(w, {0.62f, 0.76f, 0.9f, 1}, {0.74f, 0.8f, 0.86f, 1}, 40, 140);
  side::sun(w, {40, 20, 0});
  w.create_object("Pool")->add_component<PoolManager>();
  SceneObject* car = side::runner_car(w, w.create_object("Runner"));
  s.runner = car->add_component<Runner>();
  // Metres per frame, not per second: at 60 frames a second the readout settles at 0.2 * 60 * 3.6,
  // about 43 km/h.
  s.runner->speed = 0.2f;
  s.runner->Tiles.emplace_back(side::meadow_tile(w, w.create_template("Meadow")));
  s.runner->Tiles.emplace_back(side::arches_tile(w, w.create_template("Arches")));
  s.runner->Tiles.emplace_back(side::bridge_tile(w, w.create_template("Bridge")));
  // The start: a stretch of road behind the first tile, with its line.
  SceneObject* start = w.create_object("Start");
  side::part(w, start, "Road", "box", {0, -0.25f, -30}, {10, 0.5f, 60}, side::solid({0.25f, 0.25f, 0.27f, 1}));
  // Centred 0.05 lower than the road at the same thickness, so the wide verge stays below the road
  // surface instead of flickering through it.
  side::part(w, start, "Verges", "box", {0, -0.3f, -30}, {70, 0.5f, 60}, side::solid({0.35f, 0.6f, 0.28f, 1}));
  // Centres run from -4.375 to 4.375 in steps of 1.25, so the eight squares span -5 to 5, exactly
  // the road's width of 10.
  for (int i = 0; i < 8; ++i)
    side::part(w, start, "Check" + std::to_string(i), "box", {-4.375f + 1.25f * i, 0.01f, -0.6f}, {1.25f, 0.05f, 1.2f},
               side::solid(i % 2 ? Color{0.1f, 0.1f, 0.1f, 1} : Color{0.95f, 0.95f, 0.95f, 1}));
  auto* engine = car->add_component<SoundSource>();
  engine->clip = side::runner_loop_clip();
  engine->loop = true;
  engine->play_on_activate = true;
  engine->volume = 0.5f;
  engine->pitch = 1.25f;
  // The camera rides behind the car.
  SceneObject* cam = w.create_object("Main Camera", car);
  cam->set_tag(tags::MainCamera);
  cam->transform().set_local_position({0, 4.2f, -9});
  cam->transform().set_local_euler_angles({14, 0, 0});
  cam->add_component<Camera>()->field_of_view = 60;
}

void runner_interface(World& w, RunnerScene& s) {
  SceneObject* canvas = side::canvas(w);
  SceneObject* card = side::panel(w, canvas, "Readout", {1, 0}, {-190, 70}, {340, 100});
  auto* readout = card->add_component<side::RunnerReadout>();
  readout->runner = s.runner;
  // The two lines sit 40 apart and are 36 high, so they don't overlap; 170 is half the card's
  // width.
  readout->speed_label = side::label(w, card, "Speed", "Speed", {0, 0}, {170, 30}, {310, 36}, 28, TextAlign::MiddleLeft);
  readout->distance_label =
      side::label(w, card, "Distance", "Distance", {0, 0}, {170, 70}, {310, 36}, 28, TextAlign::MiddleLeft);
  side::label(w, canvas, "Title", "TILE RUNNER", {0.5f, 0}, {0, 36}, {600, 50}, 36);
  side::hint_bar(w, canvas, "Hold the mouse button (or a finger) to speed up, let go to slow down   |   Esc: back");
  side::back_button(w, canvas, side_scenes::kHubName);
  side::escape_door(w, side_scenes::kHubName);
}

}  // namespace

void build_tile_runner_scene(World& w) {
  w.create_object("AdFreeCorner")->add_component<side::BannerOff>();
  RunnerScene s;
  runner_world(w, s);
  runner_interface(w, s);
}

}  // namespace tf
