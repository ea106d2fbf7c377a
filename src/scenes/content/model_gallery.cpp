/*
 * Builds a still scene in one pass: sky, fog and sun, then the models in depth before a fixed
 * camera on the -z side, with garage tanks at z = 0 and enemy models from z = 8 to 20. One
 * ModelBuilder makes every model as a root object with its parts beneath, so placing and turning
 * the root carries the whole model. Nothing is kept after the call; later motion comes from
 * components on the objects.
 */
#include "scenes/content/model_gallery.h"

#include <string>

#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_module.h"
#include "engine/scene/world.h"
#include "game/content/game_textures.h"
#include "scenes/content/models.h"

namespace tf {

void build_model_gallery(World& w) {
  // A world without a render module skips these settings but still gets all the objects.
  if (RenderModule* r = RenderModule::of(w)) {
    RenderSettings& s = r->settings;
    s.sky_color = {0.33f, 0.53f, 0.80f, 1};
    s.horizon_color = {0.76f, 0.80f, 0.80f, 1};
    // Fog matches the horizon, so distant ground fades into the sky without an edge.
    s.fog_color = s.horizon_color;
    s.fog_start = 80;
    s.fog_end = 300;
    s.ground = GroundLayers{};
    s.ground.mid = {0.42f, 0.40f, 0.30f, 1};
  }
  SceneObject* sun = w.create_object("Sun");
  sun->transform().set_euler_angles({45, -30, 0});
  auto* light = sun->add_component<Light>();
  light->light_type = LightType::Directional;
  light->intensity = 1.05f;
  light->color = {1, 0.96f, 0.9f, 1};

  ModelBuilder mb(w);
  auto ground = make_material({1, 1, 1, 1}, ground_detail_texture("desert"));
  ground->shading = Shading::Ground;
  SceneObject* g = mb.part(nullptr, "Ground", "plane", {0, 0, 0}, {40, 1, 40}, ground);
  g->get_component<MeshRenderer>()->cast_shadows = false;

  SceneObject* row = w.create_object("Tanks");
  for (int i = 0; i < 10; ++i) {
    SceneObject* t = mb.player_tank("Tank" + std::to_string(i + 1), i, row);
    // x runs from -22.5 to 22.5, centred on the camera. TrackScroll reads its starting position on
    // the first frame, so this move doesn't roll the tracks.
    t->transform().set_position({-22.5f + i * 5.f, 0, 0});
    t->transform().set_euler_angles({0, 200, 0});
  }
  SceneObject* enemy = w.create_object("Enemy");
  const Color enemy_colors[] = {{0.45f, 0.18f, 0.14f, 1}, {0.35f, 0.33f, 0.3f, 1}, {0.22f, 0.22f, 0.25f, 1}};
  for (int i = 0; i < 3; ++i) {
    // The colour only selects a design: the first sums to 58, and 58 % 3 = 1 gives design 11; the
    // others, 63 and 42, give design 10.
    SceneObject* t = mb.tank("EnemyTank" + std::to_string(i + 1), enemy_colors[i], enemy);
    t->transform().set_position({-12.f + i * 6.f, 0, 14});
    t->transform().set_euler_angles({0, 160, 0});
  }
  mb.base("Base", {0.55f, 0.5f, 0.42f, 1}, enemy)->transform().set_position({14, 0, 20});
  mb.post("Post", {0.4f, 0.38f, 0.3f, 1}, enemy)->transform().set_position({4, 0, 16});
  SceneObject* plane = mb.aircraft("Airplane", {0.5f, 0.52f, 0.55f, 1}, enemy);
  plane->transform().set_position({-4, 7, 18});
  plane->transform().set_euler_angles({0, 150, 8});
  for (int i = 0; i < 4; ++i) {
    // soldier() ignores this colour and paints from the swatches.
    SceneObject* s = mb.soldier("Soldier" + std::to_string(i + 1), {0.35f, 0.3f, 0.2f, 1}, enemy);
    s->transform().set_position({7.f + i * 1.2f, 0, 8.f + (i % 2) * 0.8f});
    s->transform().set_euler_angles({0, 190.f - i * 12, 0});
  }
  SceneObject* wreck = mb.wreck("Wreck", enemy);
  wreck->transform().set_position({-20, 0, 12});
  wreck->transform().set_euler_angles({0, 120, 0});
  SceneObject* scenery = w.create_object("Scenery");
  // i doubles as the variant, so each of the four tree shapes appears once.
  for (int i = 0; i < 4; ++i) mb.tree("Tree" + std::to_string(i), scenery, i)->transform().set_position({-34.f + i * 5, 0, 30});
  for (int i = 0; i < 3; ++i) mb.rock("Rock" + std::to_string(i), scenery, i)->transform().set_position({24.f + i * 4, 0, 6});
  // Three floors give the flat roof; 9 m makes three 3 m bays, so the house isn't stretched.
  mb.city_house("House", 1, 3, 9, 9, scenery)->transform().set_position({30, 0, 26});

  SceneObject* cam_obj = w.create_object("Main Camera");
  cam_obj->set_tag("MainCamera");
  auto* cam = cam_obj->add_component<Camera>();
  cam->field_of_view = 50;
  cam->far_clip = 400;
  cam_obj->transform().set_position({0, 9, -30});
  // Pitched 14 degrees down from height 9, the view's centre meets the ground about 36 m ahead,
  // near z = 6, between the two groups of tanks.
  cam_obj->transform().set_euler_angles({14, 0, 0});
}

}  // namespace tf
