#include "game/presentation/charred_look.h"

#include <mutex>
#include <string>

#include "engine/render/grow_fade.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_module.h"
#include "engine/scene/world.h"
#include "game/content/game_textures.h"

namespace tf {

namespace {

// A hulk's fire, each emitter drifting up from a patch about the hull's middle: flames licking
// out of the open hatches and the engine deck, and a column of black smoke that slows and hangs.
const ParticleSettings kHulkFlames{
    .duration = 1, .looping = true, .rate = 34, .lifetime = 0.7f, .speed = 2.2f, .spread_angle = 18,
    .start_size = 1.3f, .end_size = 0.3f, .start_color = {1, 0.62f, 0.2f, 1}, .end_color = {0.8f, 0.15f, 0.02f, 0},
    .gravity = -0.15f, .drag = 0.8f, .start_offset = {0.45f, 0.45f, 0.1f}, .texture = nullptr, .additive = true};
const ParticleSettings kHulkEngineFire{
    .duration = 1, .looping = true, .rate = 20, .lifetime = 0.55f, .speed = 1.8f, .spread_angle = 18,
    .start_size = 0.9f, .end_size = 0.2f, .start_color = {1, 0.55f, 0.15f, 1}, .end_color = {0.7f, 0.1f, 0, 0},
    .gravity = -0.1f, .drag = 0.8f, .start_offset = {0.45f, 0.45f, 0.1f}, .texture = nullptr, .additive = true};
const ParticleSettings kHulkSmoke{
    .duration = 1, .looping = true, .rate = 9, .lifetime = 4.5f, .speed = 2.6f, .spread_angle = 18,
    .start_size = 1.4f, .end_size = 6.5f, .start_color = {0.08f, 0.07f, 0.07f, 0.8f}, .end_color = {0.3f, 0.3f, 0.3f, 0},
    .gravity = -0.05f, .drag = 0.8f, .start_offset = {0.45f, 0.45f, 0.1f}, .texture = nullptr, .additive = false};

// Tracks keep their links, blackened.
constexpr Color kSootedTrack{0.45f, 0.42f, 0.4f, 1};

// The tank's own parts; glows and marks (a blast's ring, its scorch) keep their look.
bool paintwork(const SceneObject& o, const MeshRenderer& r) {
  const Material* m = r.material.get();
  return m && !m->unlit && !m->additive && !o.get_component<GrowFade>();
}

void char_parts(SceneObject& o, const MaterialPtr& charred) {
  if (auto* r = o.get_component<MeshRenderer>(); r && paintwork(o, *r)) {
    const bool track = o.name() == "TrackLeft" || o.name() == "TrackRight";
    if (track) {
      r->tint = kSootedTrack;
    } else {
      r->material = charred;
      r->tint = {1, 1, 1, 1};
    }
  }
  for (SceneObject* c : o.children()) char_parts(*c, charred);
}

}  // namespace

const MaterialPtr& charred_material(World& w) {
  static std::mutex mutex;
  static MaterialPtr charred = [] {
    auto m = make_material({1, 1, 1, 1});
    m->emissive = {0.04f, 0.012f, 0, 1};  // the metal still holds a little of the fire's heat
    return m;
  }();
  std::lock_guard lock(mutex);
  if (!charred->texture && RenderModule::drawn(w)) charred->texture = charred_texture();
  return charred;
}

void add_hulk_fire(World& w, SceneObject& hulk) {
  if (!RenderModule::drawn(w)) return;
  auto emitter = [&](const char* name, const Vec3& at, const ParticleSettings& look) {
    SceneObject* o = w.create_object(name, &hulk);
    o->transform().set_local_position(at);
    o->transform().set_local_euler_angles({-90, 0, 0});
    o->add_component<ParticleSystem>()->settings() = look;
  };
  emitter("Flames", {0, 1.5f, -0.3f}, kHulkFlames);
  emitter("EngineFire", {0, 1.2f, -1.5f}, kHulkEngineFire);
  emitter("Smoke", {0, 2.2f, -0.6f}, kHulkSmoke);
  SceneObject* glow = w.create_object("Glow", &hulk);
  glow->transform().set_local_position({0, 2, -0.5f});
  auto* light = glow->add_component<Light>();
  light->light_type = LightType::Point;
  light->color = {1, 0.5f, 0.2f, 1};
  light->intensity = 2.5f;
  light->range = 9;
}

void char_tank(World& w, SceneObject& tank) { char_parts(tank, charred_material(w)); }

}  // namespace tf
