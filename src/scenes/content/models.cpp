#include "scenes/content/models.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <mutex>

#include "engine/physics/box_collider.h"
#include "engine/render/light.h"
#include "engine/render/mesh_builder.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_module.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/world.h"
#include "game/content/game_textures.h"
#include "game/presentation/charred_look.h"
#include "scenes/content/models_fittings.h"
#include "scenes/content/tank_meshes.h"
#include "scenes/content/prop_shapes.h"

namespace tf {

namespace {

constexpr float kPi = 3.14159265f;
// Beyond these a model switches to its coarse meshes (the quality's detail distance scales them).
constexpr float kTankDetail = 38;
constexpr float kPropDetail = 45;

// One white material shared by every part of a kind, its texture painted by `Paint` the first
// time a window shows one.
template <TexturePtr (*Paint)()>
MaterialPtr painted_once(World& w) {
  static std::mutex mutex;
  static MaterialPtr m = make_material({1, 1, 1, 1});
  std::lock_guard lock(mutex);
  if (!m->texture && RenderModule::drawn(w)) m->texture = Paint();
  return m;
}

// Every swatch-painted part's material.
MaterialPtr swatches(World& w) { return painted_once<swatch_texture>(w); }
// Every tree's and bush's: bark and leaves are panels of one texture.
MaterialPtr leaf_material(World& w) { return painted_once<leaf_texture>(w); }

MaterialPtr camo_material(World& w, int scheme) {
  static std::mutex mutex;
  static std::map<int, MaterialPtr> cache;
  std::lock_guard lock(mutex);
  auto& m = cache[scheme];
  if (!m) m = make_material({1, 1, 1, 1});
  // The pattern is painted the first time a window shows it.
  if (!m->texture && RenderModule::drawn(w)) m->texture = camouflage_texture(scheme);
  return m;
}

// A mesh cached by key, built by `make` the first time a drawn world asks for it. A world nobody
// sees gets an empty mesh named by the key instead, from a cache of its own, so a world drawn
// later still gets the built one.
template <typename F>
MeshPtr cached_mesh(World& w, const std::string& key, F make) {
  static std::mutex mutex;
  static std::map<std::string, MeshPtr> built, bare;
  const bool drawn = RenderModule::drawn(w);
  std::lock_guard lock(mutex);
  auto& m = (drawn ? built : bare)[key];
  if (!m && drawn) m = make();
  if (!m) {
    m = std::make_shared<Mesh>();
    m->name = key;
  }
  return m;
}

SceneObject* assemble_tank(ModelBuilder& mb, const std::string& name, int design, SceneObject* parent,
                           const MaterialPtr& body) {
  World& w = mb.world();
  const bool drawn = RenderModule::drawn(w);
  const TankMeshes& m = tank_meshes(design, drawn);
  SceneObject* root = w.create_object(name, parent);
  mb.mesh_part(root, "Hull", m.hull, body, m.hull_low, kTankDetail);
  mb.mesh_part(root, "RunningGear", m.gear, swatches(w), m.gear_low, kTankDetail);
  for (float side : {-1.f, 1.f}) {
    // Each track its own material: the two roll at different speeds in a turn.
    auto tread = make_material({0.85f, 0.85f, 0.82f, 1}, drawn ? track_texture() : nullptr);
    SceneObject* tr = mb.mesh_part(root, side < 0 ? "TrackLeft" : "TrackRight", m.track, tread, m.track_low, kTankDetail);
    tr->transform().set_local_position({side * m.track_x, 0, 0});
  }
  auto* scroll = root->add_component<TrackScroll>();
  scroll->links_per_metre = 1.2f;
  SceneObject* turret = w.create_object("Turret", root);
  turret->transform().set_local_position(kTurretPivot);
  mb.mesh_part(turret, "Shell", m.turret, body, m.turret_low, kTankDetail);
  mb.mesh_part(turret, "Fittings", m.turret_fit, swatches(w), m.turret_fit_low, kTankDetail * 0.6f);
  SceneObject* barrel = mb.mesh_part(turret, "Barrel", m.barrel, body, m.barrel_low, kTankDetail);
  barrel->transform().set_local_position({0, m.gun_height, m.gun_z - 0.45f});
  barrel->transform().set_local_euler_angles({90, 0, 0});
  return root;
}

}  // namespace

TF_COMPONENT_TYPE(TrackScroll) {
  t.field("links_per_metre", &TrackScroll::links_per_metre);
  t.field("only_when_drawn", &TrackScroll::only_when_drawn);
}

void TrackScroll::on_first_frame() {
  // Nobody sees the tracks without a window.
  if (only_when_drawn && !RenderModule::drawn(world())) {
    set_enabled(false);
    return;
  }
  last_ = transform().position();
  last_yaw_ = transform().euler_angles().y * kPi / 180;
}

void TrackScroll::on_frame() {
  SceneObject* l = object().find_child("TrackLeft");
  SceneObject* r = object().find_child("TrackRight");
  if (!l || !r) return;
  Vec3 now = transform().position();
  Vec3 fwd = transform().forward();
  float ahead = glm::dot(now - last_, fwd);
  last_ = now;
  // A turn on the spot rolls the tracks against each other: yaw change times half the gauge.
  float yaw = transform().euler_angles().y * kPi / 180;
  float turn = yaw - last_yaw_;
  if (turn > kPi) turn -= 2 * kPi;
  if (turn < -kPi) turn += 2 * kPi;
  last_yaw_ = yaw;
  float gauge = std::abs(l->transform().local_position().x);
  float step[2] = {ahead + turn * gauge, ahead - turn * gauge};
  SceneObject* tracks[2] = {l, r};
  for (int i = 0; i < 2; ++i) {
    auto* mr = tracks[i]->get_component<MeshRenderer>();
    if (!mr || !mr->material) continue;
    // The top run moves forward relative to the hull as the tank moves ahead; u runs front to back there.
    float& u = mr->material->texture_offset.x;
    u = std::fmod(u + step[i] * links_per_metre, 64.f);
  }
}

SceneObject* ModelBuilder::mesh_part(SceneObject* parent, const std::string& name, const MeshPtr& mesh,
                                     const MaterialPtr& material, const MeshPtr& coarse, float coarse_distance) {
  SceneObject* o = world().create_object(name, parent);
  auto* r = o->add_component<MeshRenderer>();
  r->mesh = mesh;
  r->material = material;
  if (coarse) {
    r->lod_mesh = coarse;
    r->lod_distance = coarse_distance > 0 ? coarse_distance : kPropDetail;
  }
  return o;
}

SceneObject* ModelBuilder::player_tank(const std::string& name, int index, SceneObject* parent) {
  index = ((index % 10) + 10) % 10;
  return assemble_tank(*this, name, index, parent, camo_material(world(), tank_camo(index)));
}

namespace {
// The enemy design a body colour gives: the same colour always gives the same tank.
int enemy_design(Color body) { return 10 + static_cast<int>(body.r * 97 + body.g * 61 + body.b * 31) % 3; }
// What fire leaves of wheels, tracks, concrete and timber: soot over what they were.
constexpr Color kSooted{0.4f, 0.37f, 0.35f, 1};

}  // namespace

SceneObject* ModelBuilder::tank(const std::string& name, Color body, SceneObject* parent) {
  int design = enemy_design(body);
  return assemble_tank(*this, name, design, parent, camo_material(world(), tank_camo(design)));
}

SceneObject* ModelBuilder::wreck(const std::string& name, SceneObject* parent, Color body) {
  SceneObject* root = assemble_tank(*this, name, enemy_design(body), parent, charred_material(world()));
  if (auto* scroll = root->get_component<TrackScroll>()) scroll->set_enabled(false);
  if (SceneObject* t = root->find_child("Turret")) {
    // Knocked askew and down at one side; the gun droops.
    t->transform().set_local_euler_angles({4, 28, -7});
    t->transform().set_local_position(kTurretPivot + Vec3(0.15f, -0.06f, -0.1f));
    if (SceneObject* b = t->find_child("Barrel")) b->transform().set_local_euler_angles({102, 0, 0});
  }
  // The running gear and the tracks burnt with the rest.
  for (const char* part : {"RunningGear", "TrackLeft", "TrackRight"})
    if (SceneObject* o = root->find_child(part)) o->get_component<MeshRenderer>()->tint = kSooted;
  add_hulk_fire(world(), *root);  // fire and glow are for the eye only
  return root;
}

SceneObject* ModelBuilder::toppled_post(const std::string& name, Color body, SceneObject* parent) {
  SceneObject* root = post(name, body, parent);
  const Color charred{0.32f, 0.29f, 0.27f, 1};
  if (SceneObject* bunker = root->find_child("Bunker")) {
    // Slumped to half its height and leaning, the roof caved in.
    bunker->transform().set_local_scale({1.08f, 0.5f, 1.05f});
    bunker->transform().set_local_euler_angles({6, 0, -9});
    bunker->get_component<MeshRenderer>()->tint = charred;
  }
  if (SceneObject* f = root->find_child("Fittings")) {
    f->transform().set_local_scale({1, 0.6f, 1});
    f->get_component<MeshRenderer>()->tint = charred;
  }
  if (SceneObject* gun = root->find_child("Turret")) {
    // Thrown off its mount: on its side on the ground beside the bunker, tubes skyward.
    gun->transform().set_local_position({2.4f, 0.45f, 0.6f});
    gun->transform().set_local_euler_angles({-35, 40, 78});
    if (SceneObject* b = gun->find_child("Barrel")) b->get_component<MeshRenderer>()->tint = charred;
  }
  return root;
}

SceneObject* ModelBuilder::rubble(const std::string& name, const Vec3& footprint, SceneObject* parent) {
  // One heap for every size: the object's scale fits it to the footprint.
  MeshPtr heap = cached_mesh(world(), "rubble_heap", [] {
    Fittings f;
    // A unit heap (1 x 1 x 1): slabs and blocks piled toward the middle, two beams across.
    const Swatch kinds[] = {Swatch::Concrete, Swatch::Black, Swatch::DarkSteel, Swatch::Rust};
    for (int i = 0; i < 14; ++i) {
      float a = static_cast<float>(i) * 2.39996f;  // spread round the middle without a pattern
      float r = 0.12f + 0.3f * std::fmod(static_cast<float>(i) * 0.618f, 1.f);
      float h = 0.18f + 0.3f * (1 - r / 0.42f);
      f.box(kinds[i % 4], {std::cos(a) * r, h * 0.5f, std::sin(a) * r}, {0.16f + 0.1f * (i % 3), h, 0.14f + 0.08f * (i % 2)},
            {8.f * (i % 5) - 16, a * 57.3f, 12.f * (i % 3) - 12});
    }
    f.box(Swatch::Wood, {0.05f, 0.42f, 0}, {0.06f, 0.06f, 0.95f}, {14, 25, 0});
    f.box(Swatch::DarkSteel, {-0.1f, 0.35f, 0.05f}, {0.9f, 0.05f, 0.05f}, {0, -20, 10});
    return f.b.build("rubble_heap");
  });
  SceneObject* root = world().create_object(name, parent);
  SceneObject* pile = mesh_part(root, "Heap", heap, swatches(world()), nullptr);
  pile->transform().set_local_scale(footprint);
  pile->get_component<MeshRenderer>()->tint = {0.45f, 0.42f, 0.4f, 1};
  return root;
}

namespace {
// The base's bunker: sloped walls, the roof slab and block, the tower and its platform.
MeshPtr base_walls() {
  MeshBuilder b;
  b.set_projected_uv(0.33f);
  b.tapered(0, 3.0f, {4.1f, 4.1f}, {3.8f, 3.8f});      // sloped bunker walls
  b.box({0, 3.15f, 0}, {8.6f, 0.3f, 8.6f});             // roof slab
  b.tapered(3.3f, 3.9f, {1.6f, 1.6f}, {1.4f, 1.4f}, -1.2f, 0, -1.2f);  // roof block
  b.cylinder({2.5f, 3.2f, 2.5f}, {2.5f, 6.2f, 2.5f}, 0.75f, 12);       // tower
  b.cylinder({2.5f, 6.2f, 2.5f}, {2.5f, 6.6f, 2.5f}, 1.0f, 12);        // its platform
  return b.build("base_walls");
}

MeshPtr base_walls_low() {
  MeshBuilder b;
  b.tapered(0, 3.3f, {4.2f, 4.2f}, {3.9f, 3.9f});
  b.box({2.5f, 4.9f, 2.5f}, {1.6f, 3.4f, 1.6f});
  return b.build("base_walls_low");
}

// The base's door, firing slits, the enemy's band and flag, the radar dish, sandbags, crates and drums.
MeshPtr base_fittings() {
  Fittings f;
  f.box(Swatch::Black, {0, 1.1f, 4.02f}, {1.6f, 2.2f, 0.1f});                 // the door
  f.box(Swatch::DarkSteel, {0, 2.35f, 4.1f}, {2.2f, 0.15f, 0.5f});            // over it
  for (float x : {-2.6f, 2.6f}) f.box(Swatch::Black, {x, 2.1f, 3.96f}, {1.3f, 0.25f, 0.1f});
  for (float z : {-2.6f, 0.f, 2.6f}) {
    f.box(Swatch::Black, {3.96f, 2.1f, z}, {0.1f, 0.25f, 1.2f});
    f.box(Swatch::Black, {-3.96f, 2.1f, z}, {0.1f, 0.25f, 1.2f});
  }
  // The enemy's red band round the walls and the flag on the mast.
  f.box(Swatch::TeamRed, {0, 2.75f, 3.87f}, {7.7f, 0.3f, 0.08f});
  f.box(Swatch::TeamRed, {0, 2.75f, -3.87f}, {7.7f, 0.3f, 0.08f});
  f.cyl(Swatch::Steel, {-2.5f, 3.3f, -2.5f}, {-2.5f, 9.5f, -2.5f}, 0.07f, 6);
  f.box(Swatch::TeamRed, {-2.5f, 9.0f, -1.75f}, {0.04f, 0.8f, 1.4f});
  f.cone(Swatch::Steel, {2.5f, 7.1f, 2.5f}, {2.5f, 6.7f, 2.8f}, 0.9f, 12);   // radar dish
  f.cyl(Swatch::DarkSteel, {2.5f, 6.6f, 2.5f}, {2.5f, 7.1f, 2.5f}, 0.08f, 6);
  // Sandbags along the front, crates and drums by the walls.
  for (int i = 0; i < 7; ++i) {
    float x = -4.2f + i * 1.4f;
    if (std::abs(x) < 1.2f) continue;
    for (int row = 0; row < 2; ++row)
      f.ball(Swatch::Khaki, {x + row * 0.4f, 0.22f + row * 0.36f, 5.2f}, {1.3f, 0.42f, 0.62f}, 4, 8);
  }
  for (int i = 0; i < 3; ++i) f.box(Swatch::Wood, {-4.7f, 0.45f + (i == 2) * 0.9f, -2.0f + i * 0.95f * (i < 2)}, Vec3(0.9f));
  for (int i = 0; i < 3; ++i) f.cyl(Swatch::Rust, {4.75f, 0, -2.f + i * 0.7f}, {4.75f, 1.0f, -2.f + i * 0.7f}, 0.3f, 10);
  return f.b.build("base_fittings");
}

MeshPtr base_fittings_low() {
  Fittings f;
  f.box(Swatch::TeamRed, {0, 2.75f, 0}, {7.8f, 0.3f, 7.8f});
  f.cyl(Swatch::Steel, {-2.5f, 3.3f, -2.5f}, {-2.5f, 9.5f, -2.5f}, 0.07f, 4);
  return f.b.build("base_fittings_low");
}
}  // namespace

SceneObject* ModelBuilder::base(const std::string& name, Color body, SceneObject* parent) {
  SceneObject* root = world().create_object(name, parent);
  MeshPtr walls = cached_mesh(world(), "base_walls", base_walls);
  MeshPtr walls_low = cached_mesh(world(), "base_walls_low", base_walls_low);
  MeshPtr fit = cached_mesh(world(), "base_fittings", base_fittings);
  auto* wm = mesh_part(root, "Block", walls, ModelBuilder::solid({body.r * 1.1f, body.g * 1.1f, body.b * 1.1f, 1}), walls_low);
  (void)wm;
  MeshPtr fit_low = cached_mesh(world(), "base_fittings_low", base_fittings_low);
  mesh_part(root, "Fittings", fit, swatches(world()), fit_low, kPropDetail * 0.8f);
  return root;
}

SceneObject* ModelBuilder::post(const std::string& name, Color body, SceneObject* parent) {
  SceneObject* root = world().create_object(name, parent);
  MeshPtr bunker = cached_mesh(world(), "post_bunker", [] {
    MeshBuilder b;
    b.set_projected_uv(0.4f);
    b.cone({0, 0, 0}, {0, 2.6f, 0}, 1.9f, 8);  // only its lower part shows: cut by the roof
    b.cylinder({0, 0, 0}, {0, 1.5f, 0}, 1.65f, 8);
    b.cylinder({0, 1.5f, 0}, {0, 1.7f, 0}, 1.8f, 8);
    return b.build("post_bunker");
  });
  MeshPtr fit = cached_mesh(world(), "post_fittings", [] {
    Fittings f;
    f.box(Swatch::Black, {0, 1.1f, 1.55f}, {1.8f, 0.22f, 0.3f});
    f.box(Swatch::TeamRed, {0, 0.55f, 1.62f}, {1.2f, 0.18f, 0.1f});
    for (int i = 0; i < 10; ++i) {
      float a = i * 2 * kPi / 10;
      if (std::abs(a - kPi * 0.5f) < 0.5f) continue;
      f.ball(Swatch::Khaki, {std::sin(a) * 2.3f, 0.25f, std::cos(a) * 2.3f}, {1.1f, 0.45f, 0.6f}, 4, 8);
    }
    return f.b.build("post_fittings");
  });
  MeshPtr launcher = cached_mesh(world(), "post_launcher", [] {
    Fittings f;
    f.cyl(Swatch::DarkSteel, {0, -0.1f, 0}, {0, 0.15f, 0}, 0.45f, 10);
    f.box(Swatch::Olive, {0, 0.3f, 0}, {1.0f, 0.35f, 0.8f});
    for (float x : {-0.28f, 0.28f})
      for (float y : {0.62f, 0.9f}) {
        f.cyl(Swatch::Olive, {x, y, -0.6f}, {x, y, 1.1f}, 0.13f, 8);
        f.cone(Swatch::TeamRed, {x, y, 1.1f}, {x, y, 1.3f}, 0.1f, 8);
      }
    return f.b.build("post_launcher");
  });
  mesh_part(root, "Bunker", bunker, ModelBuilder::solid(body), nullptr);
  MeshPtr fit_low = cached_mesh(world(), "post_fittings_low", [] {
    Fittings f;
    f.box(Swatch::Black, {0, 1.1f, 1.55f}, {1.8f, 0.22f, 0.3f});
    return f.b.build("post_fittings_low");
  });
  mesh_part(root, "Fittings", fit, swatches(world()), fit_low, kPropDetail * 0.7f);
  SceneObject* gun = world().create_object("Turret", root);
  gun->transform().set_local_position({0, 1.8f, 0});
  mesh_part(gun, "Barrel", launcher, swatches(world()), nullptr);
  return root;
}

namespace {
// A soldier holding a rifle across the chest (the rifle is a part of its own).
MeshPtr soldier_figure() {
  Fittings f;
  // Legs in a slight stride, boots, belt.
  for (float side : {-1.f, 1.f}) {
    float z = side * 0.08f;
    f.block(Swatch::Khaki, {Vec3{side * 0.06f - 0.08f, 0.1f, z - 0.09f}, Vec3{side * 0.06f + 0.08f, 0.1f, z - 0.09f},
                            Vec3{side * 0.06f + 0.08f, 0.1f, z + 0.09f}, Vec3{side * 0.06f - 0.08f, 0.1f, z + 0.09f},
                            Vec3{side * 0.11f - 0.1f, 0.92f, -0.1f}, Vec3{side * 0.11f + 0.1f, 0.92f, -0.1f},
                            Vec3{side * 0.11f + 0.1f, 0.92f, 0.1f}, Vec3{side * 0.11f - 0.1f, 0.92f, 0.1f}});
    f.box(Swatch::Black, {side * 0.06f, 0.06f, z + 0.04f}, {0.15f, 0.12f, 0.28f});
  }
  f.box(Swatch::DarkSteel, {0, 0.95f, 0}, {0.42f, 0.08f, 0.26f});
  // Torso widening to the shoulders, pack on the back, the team's armbands.
  f.block(Swatch::Olive, {Vec3{-0.2f, 0.92f, -0.12f}, Vec3{0.2f, 0.92f, -0.12f}, Vec3{0.2f, 0.92f, 0.12f}, Vec3{-0.2f, 0.92f, 0.12f},
                          Vec3{-0.25f, 1.48f, -0.13f}, Vec3{0.25f, 1.48f, -0.13f}, Vec3{0.25f, 1.48f, 0.13f}, Vec3{-0.25f, 1.48f, 0.13f}});
  f.box(Swatch::Canvas, {0, 1.22f, -0.22f}, {0.36f, 0.42f, 0.18f});
  f.cyl(Swatch::Skin, {0, 1.46f, 0}, {0, 1.56f, 0}, 0.06f, 6);
  f.ball(Swatch::Skin, {0, 1.66f, 0.01f}, {0.2f, 0.24f, 0.22f}, 6, 10);
  f.ball(Swatch::Olive, {0, 1.74f, 0}, {0.29f, 0.18f, 0.31f}, 5, 10);
  f.cyl(Swatch::TeamRed, {0, 1.69f, 0}, {0, 1.73f, 0}, 0.142f, 10);
  // Arms bent to hold the rifle across the chest.
  Vec3 hand_r{0.12f, 1.15f, 0.32f}, hand_l{-0.1f, 1.28f, 0.22f};
  f.cyl(Swatch::Olive, {0.27f, 1.42f, 0}, {0.3f, 1.14f, 0.05f}, 0.055f, 6);
  f.cyl(Swatch::Olive, {0.3f, 1.14f, 0.05f}, hand_r, 0.05f, 6);
  f.cyl(Swatch::Olive, {-0.27f, 1.42f, 0}, {-0.28f, 1.16f, 0.08f}, 0.055f, 6);
  f.cyl(Swatch::Olive, {-0.28f, 1.16f, 0.08f}, hand_l, 0.05f, 6);
  f.box(Swatch::TeamRed, {0.29f, 1.33f, 0.02f}, {0.13f, 0.07f, 0.13f});
  f.box(Swatch::TeamRed, {-0.28f, 1.33f, 0.03f}, {0.13f, 0.07f, 0.13f});
  f.ball(Swatch::Skin, hand_r, Vec3(0.09f), 4, 6);
  f.ball(Swatch::Skin, hand_l, Vec3(0.09f), 4, 6);
  return f.b.build("soldier");
}

// The rifle in the frame of its grip.
MeshPtr soldier_rifle(const Vec3& grip) {
  Fittings f;
  // Stock, body, barrel, pointing ahead and up.
  f.cyl(Swatch::Wood, Vec3{0.16f, 1.08f, 0.12f} - grip, Vec3{0.05f, 1.25f, 0.42f} - grip, 0.035f, 6);
  f.cyl(Swatch::DarkSteel, Vec3{0.05f, 1.25f, 0.42f} - grip, Vec3{-0.1f, 1.42f, 0.8f} - grip, 0.018f, 6);
  f.box(Swatch::DarkSteel, Vec3{0.08f, 1.2f, 0.36f} - grip, {0.05f, 0.12f, 0.06f});
  return f.b.build("soldier_rifle");
}

MeshPtr soldier_low() {
  Fittings f;
  f.box(Swatch::Khaki, {0, 0.46f, 0}, {0.34f, 0.92f, 0.22f});
  f.box(Swatch::Olive, {0, 1.2f, 0}, {0.46f, 0.56f, 0.26f});
  f.box(Swatch::Olive, {0, 1.68f, 0}, {0.24f, 0.28f, 0.26f});
  return f.b.build("soldier_low");
}
}  // namespace

SceneObject* ModelBuilder::soldier(const std::string& name, Color uniform, SceneObject* parent) {
  SceneObject* root = world().create_object(name, parent);
  MeshPtr figure = cached_mesh(world(), "soldier", soldier_figure);
  // The rifle is a part of its own, held at the grip, so the soldier's poses can raise it.
  const Vec3 grip{0.08f, 1.2f, 0.36f};
  MeshPtr rifle = cached_mesh(world(), "soldier_rifle", [grip] { return soldier_rifle(grip); });
  MeshPtr coarse = cached_mesh(world(), "soldier_low", soldier_low);
  (void)uniform;
  mesh_part(root, "Body", figure, swatches(world()), coarse, 30);
  SceneObject* held = mesh_part(root, "Rifle", rifle, swatches(world()), nullptr);
  held->transform().set_local_position(grip);
  return root;
}

namespace {
// The aircraft's fuselage, wings, tailplane and fin.
MeshPtr aircraft_frame() {
  MeshBuilder b;
  b.set_projected_uv(0.3f);
  b.cylinder({0, 0, -1.6f}, {0, 0, 1.9f}, 0.48f, 12);   // fuselage
  b.cone({0, 0.02f, -1.6f}, {0, 0.25f, -4.0f}, 0.48f, 12);
  b.cone({0, 0, 1.9f}, {0, 0, 2.6f}, 0.48f, 12);
  // Tapered wings with a little dihedral; tailplane and fin.
  for (float side : {-1.f, 1.f})
    b.block({Vec3{side * 0.4f, -0.2f, -0.3f}, Vec3{side * 3.7f, 0.05f, 0.15f}, Vec3{side * 3.7f, 0.05f, 0.75f},
             Vec3{side * 0.4f, -0.2f, 1.25f}, Vec3{side * 0.4f, -0.08f, -0.3f}, Vec3{side * 3.7f, 0.11f, 0.15f},
             Vec3{side * 3.7f, 0.11f, 0.75f}, Vec3{side * 0.4f, -0.08f, 1.25f}});
  for (float side : {-1.f, 1.f})
    b.block({Vec3{side * 0.1f, 0.15f, -3.9f}, Vec3{side * 1.35f, 0.15f, -3.7f}, Vec3{side * 1.35f, 0.15f, -3.3f},
             Vec3{side * 0.1f, 0.15f, -3.0f}, Vec3{side * 0.1f, 0.22f, -3.9f}, Vec3{side * 1.35f, 0.2f, -3.7f},
             Vec3{side * 1.35f, 0.2f, -3.3f}, Vec3{side * 0.1f, 0.22f, -3.0f}});
  b.block({Vec3{-0.05f, 0.25f, -4.0f}, Vec3{0.05f, 0.25f, -4.0f}, Vec3{0.05f, 0.25f, -2.9f}, Vec3{-0.05f, 0.25f, -2.9f},
           Vec3{-0.03f, 1.3f, -4.1f}, Vec3{0.03f, 1.3f, -4.1f}, Vec3{0.03f, 1.3f, -3.6f}, Vec3{-0.03f, 1.3f, -3.6f}});
  return b.build("aircraft");
}

// The canopy, roundels, undercarriage, wing guns and the fin's flash.
MeshPtr aircraft_fittings() {
  Fittings f;
  f.ball(Swatch::Glass, {0, 0.42f, 0.5f}, {0.62f, 0.5f, 1.5f}, 6, 10);  // canopy
  for (float side : {-1.f, 1.f}) {
    f.cyl(Swatch::TeamRed, {side * 2.6f, 0.1f, 0.45f}, {side * 2.6f, 0.135f, 0.45f}, 0.32f, 12);  // roundels
    f.cyl(Swatch::White, {side * 2.6f, 0.13f, 0.45f}, {side * 2.6f, 0.145f, 0.45f}, 0.14f, 10);
    f.cyl(Swatch::DarkSteel, {side * 0.8f, -0.3f, 0.9f}, {side * 0.9f, -1.0f, 0.8f}, 0.04f, 5);  // undercarriage
    f.cyl(Swatch::Rubber, {side * 0.98f, -1.05f, 0.8f}, {side * 0.82f, -1.05f, 0.8f}, 0.2f, 10);
    f.cyl(Swatch::DarkSteel, {side * 1.6f, -0.2f, 0.8f}, {side * 1.6f, -0.2f, 2.2f}, 0.04f, 5);  // wing guns
  }
  f.box(Swatch::TeamRed, {0, 0.95f, -3.85f}, {0.08f, 0.4f, 0.4f});  // fin flash
  return f.b.build("aircraft_fittings");
}

MeshPtr aircraft_low() {
  MeshBuilder b;
  b.box({0, 0, -0.6f}, {0.9f, 0.9f, 6.4f});
  b.box({0, 0, 0.5f}, {7.4f, 0.15f, 1.2f});
  b.box({0, 0.6f, -3.6f}, {0.1f, 1.2f, 0.8f});
  return b.build("aircraft_low");
}

MeshPtr aircraft_fittings_low() {
  Fittings f;
  f.ball(Swatch::Glass, {0, 0.42f, 0.5f}, {0.62f, 0.5f, 1.5f}, 3, 5);
  return f.b.build("aircraft_fittings_low");
}

// The spinner and three blades.
MeshPtr propeller() {
  Fittings f;
  f.cone(Swatch::TeamRed, {0, 0, -0.1f}, {0, 0, 0.45f}, 0.26f, 10);
  for (int k = 0; k < 3; ++k) {
    float a = k * 120.f;
    float ar = a * kPi / 180;
    f.box(Swatch::Black, {std::sin(ar) * 0.7f, std::cos(ar) * 0.7f, 0.05f}, {0.14f, 1.3f, 0.03f}, {0, 0, -a});
  }
  return f.b.build("propeller");
}
}  // namespace

SceneObject* ModelBuilder::aircraft(const std::string& name, Color body, SceneObject* parent) {
  SceneObject* root = world().create_object(name, parent);
  MeshPtr frame = cached_mesh(world(), "aircraft", aircraft_frame);
  MeshPtr fit = cached_mesh(world(), "aircraft_fittings", aircraft_fittings);
  MeshPtr coarse = cached_mesh(world(), "aircraft_low", aircraft_low);
  mesh_part(root, "Fuselage", frame, ModelBuilder::solid(body), coarse, 70);
  MeshPtr fit_low = cached_mesh(world(), "aircraft_fittings_low", aircraft_fittings_low);
  mesh_part(root, "Fittings", fit, swatches(world()), fit_low, 45);
  SceneObject* rotor = world().create_object("Rotor", root);
  rotor->transform().set_local_position({0, 0, 2.65f});
  MeshPtr prop = cached_mesh(world(), "propeller", propeller);
  mesh_part(rotor, "Blade", prop, swatches(world()), nullptr);
  return root;
}

namespace {
// What the steps of one house share: its storeys and its size, built at 3 m bays and storeys.
struct HouseFrame {
  int floors;
  float W, D, H;  // width, depth and height of the walls
};

// The walls, with the facade texture laid one window a bay and a storey.
MeshPtr house_walls(const HouseFrame& h) {
  const float W = h.W, D = h.D, H = h.H;
  MeshBuilder b;
  b.box({0, H * 0.5f + 0.3f, 0}, {W, H, D});
  for (size_t i = 0; i < b.vertex_count(); ++i) {
    Vertex& v = b.vertices()[i];
    Vec3 n = glm::abs(v.normal);
    float y = (v.position.y - 0.3f) / 3.f;
    if (n.y > 0.5f) v.uv = {0.02f, 0.98f};  // the roof takes a plain corner of the wall
    else if (n.x > 0.5f) v.uv = {(v.position.z + D * 0.5f) / 3.f, y};
    else v.uv = {(v.position.x + W * 0.5f) / 3.f, y};
  }
  return b.build("house_walls");
}

// A pitched tile roof over the walls, its ridge at height `ridge`.
void add_pitched_roof(Fittings& f, const HouseFrame& h, float ridge) {
  const float W = h.W, D = h.D, H = h.H;
  f.block(Swatch::RoofTile, {Vec3{-W * 0.5f - 0.3f, H + 0.3f, -D * 0.5f - 0.3f}, Vec3{W * 0.5f + 0.3f, H + 0.3f, -D * 0.5f - 0.3f},
                             Vec3{W * 0.5f + 0.3f, H + 0.3f, D * 0.5f + 0.3f}, Vec3{-W * 0.5f - 0.3f, H + 0.3f, D * 0.5f + 0.3f},
                             Vec3{-W * 0.5f - 0.3f, ridge, -0.05f}, Vec3{W * 0.5f + 0.3f, ridge, -0.05f},
                             Vec3{W * 0.5f + 0.3f, ridge, 0.05f}, Vec3{-W * 0.5f - 0.3f, ridge, 0.05f}});
}

// Flat roof: parapet, a vent block and a water tank.
void add_flat_roof(Fittings& f, const HouseFrame& h) {
  const float W = h.W, D = h.D, H = h.H;
  for (float s : {-1.f, 1.f}) {
    f.box(Swatch::Slate, {0, H + 0.55f, s * D * 0.5f}, {W + 0.1f, 0.5f, 0.25f});
    f.box(Swatch::Slate, {s * W * 0.5f, H + 0.55f, 0}, {0.25f, 0.5f, D + 0.1f});
  }
  f.box(Swatch::Concrete, {W * 0.2f, H + 0.8f, -D * 0.15f}, {1.4f, 1.0f, 1.0f});
  f.cyl(Swatch::Rust, {-W * 0.25f, H + 0.3f, D * 0.1f}, {-W * 0.25f, H + 1.8f, D * 0.1f}, 0.6f, 10);
}

// A plinth, the pavement round the house with its kerb, the door with its step and canopy; a flat
// roof from three storeys up, a pitched one with a chimney below.
MeshPtr house_fittings(const HouseFrame& h) {
  const float W = h.W, D = h.D, H = h.H;
  Fittings f;
  f.box(Swatch::Slate, {0, 0.15f, 0}, {W + 0.2f, 0.3f, D + 0.2f});
  f.box(Swatch::Concrete, {0, 0.06f, 0}, {W + 3.0f, 0.12f, D + 3.0f});
  f.box(Swatch::Steel, {0, 0.08f, 0}, {W + 3.3f, 0.16f, D + 3.3f});
  f.box(Swatch::Wood, {0, 1.4f, D * 0.5f + 0.03f}, {1.2f, 2.2f, 0.08f});
  f.box(Swatch::Concrete, {0, 0.35f, D * 0.5f + 0.4f}, {1.8f, 0.12f, 0.7f});
  f.box(Swatch::DarkSteel, {0, 2.75f, D * 0.5f + 0.45f}, {2.0f, 0.08f, 0.9f});
  if (h.floors >= 3) {
    add_flat_roof(f, h);
  } else {
    float ridge = H + 0.3f + 1.8f;
    add_pitched_roof(f, h, ridge);
    f.box(Swatch::Slate, {W * 0.3f, ridge - 0.2f, -D * 0.2f}, {0.5f, 1.4f, 0.5f});  // chimney
  }
  return f.b.build("house_fit");
}

// The coarse fittings: the pavement and a pitched roof.
MeshPtr house_fittings_low(const HouseFrame& h) {
  Fittings f;
  f.box(Swatch::Concrete, {0, 0.06f, 0}, {h.W + 3.0f, 0.12f, h.D + 3.0f});
  if (h.floors < 3) add_pitched_roof(f, h, h.H + 2.1f);
  return f.b.build("house_fit_low");
}

MeshPtr house_low(const HouseFrame& h) {
  MeshBuilder b;
  b.box({0, h.H * 0.5f + 0.3f, 0}, {h.W, h.H, h.D});
  return b.build("house_low");
}

// The walls' material for style 0..8: three tints of plaster, brick and concrete. One facade
// texture for all; its colour comes from the tint, so houses still batch.
MaterialPtr house_wall_material(int style) {
  static const Color kTints[3][3] = {{{1.0f, 0.95f, 0.86f, 1}, {0.92f, 0.86f, 0.78f, 1}, {1.0f, 0.9f, 0.75f, 1}},
                                     {{0.72f, 0.42f, 0.34f, 1}, {0.62f, 0.38f, 0.3f, 1}, {0.78f, 0.5f, 0.4f, 1}},
                                     {{0.78f, 0.80f, 0.82f, 1}, {0.70f, 0.72f, 0.74f, 1}, {0.85f, 0.82f, 0.76f, 1}}};
  style = std::clamp(style, 0, 8);
  auto mat = ModelBuilder::solid(kTints[style / 3][style % 3]);
  static std::mutex mutex;
  static std::map<const Material*, MaterialPtr> textured;
  std::lock_guard lock(mutex);
  auto& m = textured[mat.get()];
  if (!m) m = make_material(mat->color, facade_texture(style / 3));
  return m;
}
}  // namespace

SceneObject* ModelBuilder::city_house(const std::string& name, int style, int floors, float width, float depth,
                                      SceneObject* parent) {
  SceneObject* root = world().create_object(name, parent);
  floors = std::clamp(floors, 1, 6);
  int bays = std::clamp(static_cast<int>(std::lround(width / 3)), 1, 6);
  int dbays = std::clamp(static_cast<int>(std::lround(depth / 3)), 1, 6);
  std::string key = std::to_string(floors) + "x" + std::to_string(bays) + "x" + std::to_string(dbays);
  // Built at 3 m bays and storeys; the object's scale fits it to the size asked for.
  const HouseFrame h{floors, bays * 3.f, dbays * 3.f, floors * 3.f};
  MeshPtr walls = cached_mesh(world(), "house_walls" + key, [&] { return house_walls(h); });
  MeshPtr fit = cached_mesh(world(), "house_fit" + key, [&] { return house_fittings(h); });
  MeshPtr coarse = cached_mesh(world(), "house_low" + key, [&] { return house_low(h); });
  MaterialPtr wall = house_wall_material(style);
  SceneObject* body = world().create_object("Building", root);
  body->transform().set_local_scale({width / h.W, 1, depth / h.D});
  mesh_part(body, "Walls", walls, wall, coarse, 90);
  MeshPtr fit_low = cached_mesh(world(), "house_fit_low" + key, [&] { return house_fittings_low(h); });
  mesh_part(body, "Fittings", fit, swatches(world()), fit_low, 60);
  if (solid_props) {
    // The walls' box; the plinth, the pavement and the steps under it are driven over.
    auto* walls_box = body->add_component<BoxCollider>();
    walls_box->size = {h.W, h.H, h.D};
    walls_box->center = {0, h.H * 0.5f + 0.3f, 0};
  }
  return root;
}

SceneObject* ModelBuilder::house(const std::string& name, Color walls, Color roof, SceneObject* parent) {
  (void)roof;
  int style = static_cast<int>(walls.r * 10 + walls.b * 7) % 9;
  return city_house(name, style, 1, 6, 5, parent);
}

SceneObject* ModelBuilder::tree(const std::string& name, SceneObject* parent, int variant) {
  SceneObject* root = world().create_object(name, parent);
  variant = ((variant % kTreeVariants) + kTreeVariants) % kTreeVariants;
  MeshPtr mesh = cached_mesh(world(), "tree" + std::to_string(variant), [variant] { return tree_mesh(variant); });
  MeshPtr coarse = cached_mesh(world(), "tree_low" + std::to_string(variant), [variant] { return tree_mesh_low(variant); });
  mesh_part(root, "Crown", mesh, leaf_material(world()), coarse, 40);
  if (solid_props) add_tree_solids(*root, variant);
  return root;
}

SceneObject* ModelBuilder::bush(const std::string& name, int variant, SceneObject* parent) {
  SceneObject* root = world().create_object(name, parent);
  variant = ((variant % 3) + 3) % 3;
  MeshPtr mesh = cached_mesh(world(), "bush" + std::to_string(variant), [variant] { return bush_mesh(variant); });
  auto* r = mesh_part(root, "Leaves", mesh, leaf_material(world()), nullptr)->get_component<MeshRenderer>();
  r->cast_shadows = false;
  return root;
}

SceneObject* ModelBuilder::rock(const std::string& name, SceneObject* parent, int variant) {
  SceneObject* root = world().create_object(name, parent);
  variant = ((variant % kRockVariants) + kRockVariants) % kRockVariants;
  MeshPtr mesh = cached_mesh(world(), "rock" + std::to_string(variant), [variant] { return rock_mesh(variant); });
  MeshPtr coarse = cached_mesh(world(), "rock_low" + std::to_string(variant), [variant] { return rock_mesh_low(variant); });
  // Its grain is painted the first time a window shows a rock.
  static std::mutex mutex;
  static MaterialPtr stone = make_material({0.62f, 0.6f, 0.56f, 1});
  {
    std::lock_guard lock(mutex);
    if (!stone->texture && RenderModule::drawn(world())) stone->texture = ground_detail_texture("rock");
  }
  mesh_part(root, "Stone", mesh, stone, coarse, kPropDetail);
  if (solid_props) add_rock_solids(*root, variant);
  return root;
}

}  // namespace tf
