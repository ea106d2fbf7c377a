/*
 * Builds the side scenes' surroundings and models from simple shapes. The model builders add named
 * parts below a root the caller supplies and return that same root, so one model can serve as a
 * scene object, a template or a showpiece. Box and cylinder sizes are full extents around the
 * part's centre. Some names are relied on by other code, such as the dial's Wheel and its numbered
 * markers, and must not change on their own.
 */
#include "scenes/side/side_models.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>
#include <vector>

#include "engine/physics/box_collider.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/part_builder.h"
#include "engine/render/render_module.h"
#include "engine/scene/world.h"
#include "game/core/identifiers.h"

namespace tf::side {

namespace {

constexpr float kPi = 3.14159265f;

// Soft value noise over a fine grid: a ground that reads as a surface, not a flat colour.
TexturePtr ground_texture() {
  // Built on the first call and then shared by every ground; the tint comes from each ground's own
  // material.
  static const TexturePtr tex = [] {
    constexpr int n = 128;
    std::vector<uint8_t> px(static_cast<size_t>(n) * n * 4);
    uint32_t state = 12345;
    for (int y = 0; y < n; ++y)
      for (int x = 0; x < n; ++x) {
        // A linear congruential step: the unsigned product wraps at 32 bits by design, and the
        // fixed seed gives the same grain on every run. The top 8 bits are used because the low
        // bits of such a generator repeat quickly.
        state = state * 1664525u + 1013904223u;
        float grain = static_cast<float>(state >> 24) / 255.f;
        bool line = x % 32 == 0 || y % 32 == 0;
        // Grain alone gives 0.84 to 0.96, and grid lines are 0.05 darker, so texels range from
        // 0.79 (byte 201) to 0.96 (byte 244).
        float v = 0.84f + 0.12f * grain - (line ? 0.05f : 0.f);
        uint8_t c = static_cast<uint8_t>(std::clamp(v, 0.f, 1.f) * 255);
        size_t i = (static_cast<size_t>(y) * n + x) * 4;
        px[i] = px[i + 1] = px[i + 2] = c;
        px[i + 3] = 255;
      }
    return std::make_shared<Texture>(n, n, std::move(px), "side_ground");
  }();
  return tex;
}

// Scales brightness and leaves alpha alone. Nothing is clamped, so k above 1 can push a channel
// past 1.
Color shade(Color c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }

void box_collider(SceneObject* root, const Vec3& size, const Vec3& center) {
  auto* col = root->add_component<BoxCollider>();
  col->size = size;
  col->center = center;
}

}  // namespace

MaterialPtr solid(Color c) { return PartBuilder::solid(c); }

MaterialPtr glowing(Color c, Color glow) {
  auto m = make_material(c);
  m->emissive = glow;
  return m;
}

SceneObject* part(World& w, SceneObject* parent, const std::string& name, const std::string& shape, const Vec3& position,
                  const Vec3& size, const MaterialPtr& material, const Vec3& euler) {
  return PartBuilder(w).part(parent, name, shape, position, size, material, euler);
}

// Does nothing in a world without a render module. Ambient light and shadow distance are fixed
// here, so scenes using this differ only in sky and fog.
void apply_look(World& w, Color sky, Color fog, float fog_start, float fog_end) {
  RenderModule* render = RenderModule::of(w);
  if (!render) return;
  RenderSettings& s = render->settings;
  s.sky_color = sky;
  s.fog = true;
  s.fog_color = fog;
  s.fog_start = fog_start;
  s.fog_end = fog_end;
  s.ambient = {0.42f, 0.43f, 0.47f, 1};
  s.shadow_distance = 45;
}

SceneObject* sun(World& w, const Vec3& euler, float intensity) {
  SceneObject* o = w.create_object("Sun");
  // A directional light depends on its rotation alone, so no position is set.
  o->transform().set_euler_angles(euler);
  auto* light = o->add_component<Light>();
  light->light_type = LightType::Directional;
  light->intensity = intensity;
  light->color = {1, 0.97f, 0.9f, 1};
  return o;
}

SceneObject* main_camera(World& w, const Vec3& position, const Vec3& look_at, float fov) {
  SceneObject* o = w.create_object("Main Camera");
  o->set_tag(tags::MainCamera);
  o->transform().set_position(position);
  // Needs the position set first, since the direction is worked out from where the camera stands.
  o->transform().look_at(look_at);
  auto* cam = o->add_component<Camera>();
  cam->field_of_view = fov;
  return o;
}

SceneObject* ground(World& w, const std::string& name, float size, Color tint) {
  SceneObject* g = w.create_object(name);
  auto mat = make_material(tint, ground_texture());
  // The texture repeats every 8 units, and its lines are a quarter of it apart, so they fall every
  // 2 units. For size 60 it repeats 7.5 times each way.
  mat->texture_scale = {size / 8, size / 8};
  // The plane shape is 10 units wide at scale 1, hence the division: size 60 gives scale 6.
  SceneObject* surface = part(w, g, "Surface", "plane", {0, 0, 0}, {size / 10, 1, size / 10}, mat);
  surface->get_component<MeshRenderer>()->cast_shadows = false;
  // One unit thick and centred at -0.5, so its top is level with the visible surface at y = 0.
  box_collider(g, {size, 1, size}, {0, -0.5f, 0});
  return g;
}

// ---------------------------------------------------------------- towers

SceneObject* cannon_tower(World& w, SceneObject* root) {
  MaterialPtr stone = solid({0.62f, 0.6f, 0.55f, 1}), dark = solid({0.22f, 0.24f, 0.22f, 1});
  MaterialPtr body = solid({0.35f, 0.45f, 0.3f, 1});
  part(w, root, "Base", "box", {0, 0.9f, 0}, {2.6f, 1.8f, 2.6f}, stone);
  for (int i = 0; i < 4; ++i) {
    // The low bit of i picks the side in x and the high bit the side in z, so 0 to 3 visit all
    // four corners. The loops for the missiles and the car's wheels use the same scheme.
    float x = i % 2 ? 1.1f : -1.1f, z = i / 2 ? 1.1f : -1.1f;
    part(w, root, "Merlon" + std::to_string(i), "box", {x, 2.0f, z}, {0.45f, 0.45f, 0.45f}, stone);
  }
  part(w, root, "Turret", "cylinder", {0, 2.2f, 0}, {1.6f, 0.8f, 1.6f}, body);
  // Cylinders stand along y; 90 degrees about x lays this one along z. It reaches from z = 0.3 to
  // 2.5, where the muzzle is centred.
  part(w, root, "Barrel", "cylinder", {0, 2.3f, 1.4f}, {0.32f, 2.2f, 0.32f}, dark, {90, 0, 0});
  part(w, root, "Muzzle", "cylinder", {0, 2.3f, 2.5f}, {0.42f, 0.3f, 0.42f}, dark, {90, 0, 0});
  // Covers y = 0 to 2.7, just over the turret's top at 2.6. The barrel sticks out beyond the box,
  // which ends at z = 1.3.
  box_collider(root, {2.6f, 2.7f, 2.6f}, {0, 1.35f, 0});
  return root;
}

SceneObject* missile_tower(World& w, SceneObject* root) {
  MaterialPtr steel = solid({0.55f, 0.58f, 0.64f, 1}), pod = solid({0.3f, 0.34f, 0.42f, 1});
  MaterialPtr tip = solid({0.85f, 0.2f, 0.15f, 1});
  part(w, root, "Base", "cylinder", {0, 0.6f, 0}, {2.4f, 1.2f, 2.4f}, steel);
  part(w, root, "Mast", "cylinder", {0, 1.8f, 0}, {0.6f, 1.4f, 0.6f}, steel);
  part(w, root, "Pod", "box", {0, 2.8f, 0}, {1.8f, 1.0f, 1.6f}, pod, {-15, 0, 0});
  for (int i = 0; i < 4; ++i) {
    float x = i % 2 ? 0.42f : -0.42f, y = i / 2 ? 3.05f : 2.6f;
    // 75 is 90 - 15: the cones are laid forward and then raised by the pod's own tilt, so they
    // point along it. Change both angles together.
    part(w, root, "Missile" + std::to_string(i), "cone", {x, y, 1.0f}, {0.3f, 0.5f, 0.3f}, tip, {75, 0, 0});
  }
  box_collider(root, {2.4f, 3.4f, 2.4f}, {0, 1.7f, 0});
  return root;
}

SceneObject* laser_tower(World& w, SceneObject* root) {
  MaterialPtr white = solid({0.86f, 0.88f, 0.9f, 1}), ring = solid({0.2f, 0.5f, 0.75f, 1});
  part(w, root, "Foot", "cylinder", {0, 0.25f, 0}, {2.0f, 0.5f, 2.0f}, ring);
  part(w, root, "Pylon", "cylinder", {0, 2.2f, 0}, {0.5f, 3.6f, 0.5f}, white);
  part(w, root, "Collar", "cylinder", {0, 3.6f, 0}, {1.1f, 0.25f, 1.1f}, ring);
  part(w, root, "Emitter", "sphere", {0, 4.4f, 0}, Vec3(1.0f), glowing({0.5f, 0.9f, 1, 1}, {0.2f, 0.6f, 0.9f, 1}));
  // The height of 4.9 ends exactly at the top of the emitter, 4.4 plus its radius of 0.5.
  box_collider(root, {2.0f, 4.9f, 2.0f}, {0, 2.45f, 0});
  return root;
}

SceneObject* mortar_tower(World& w, SceneObject* root) {
  MaterialPtr sand = solid({0.78f, 0.66f, 0.42f, 1}), iron = solid({0.28f, 0.26f, 0.24f, 1});
  part(w, root, "Ring", "cylinder", {0, 0.5f, 0}, {3.0f, 1.0f, 3.0f}, sand);
  // Centred at the ring's top, y = 1, so the lower half is hidden inside the ring and only a dome
  // shows.
  part(w, root, "Dome", "sphere", {0, 1.0f, 0}, {2.3f, 1.5f, 2.3f}, solid(shade({0.78f, 0.66f, 0.42f, 1}, 0.8f)));
  part(w, root, "Tube", "cylinder", {0, 2.0f, 0.3f}, {0.7f, 1.6f, 0.7f}, iron, {30, 0, 0});
  box_collider(root, {3.0f, 2.6f, 3.0f}, {0, 1.3f, 0});
  return root;
}

SceneObject* flak_tower(World& w, SceneObject* root) {
  MaterialPtr concrete = solid({0.5f, 0.5f, 0.52f, 1}), olive = solid({0.42f, 0.4f, 0.22f, 1});
  MaterialPtr dark = solid({0.15f, 0.15f, 0.15f, 1});
  part(w, root, "Block", "box", {0, 1.4f, 0}, {2.2f, 2.8f, 2.2f}, concrete);
  part(w, root, "Deck", "box", {0, 2.95f, 0}, {2.6f, 0.3f, 2.6f}, solid(shade({0.5f, 0.5f, 0.52f, 1}, 0.8f)));
  part(w, root, "Mount", "box", {0, 3.45f, 0}, {1.2f, 0.7f, 1.2f}, olive);
  part(w, root, "BarrelL", "cylinder", {-0.3f, 3.9f, 0.9f}, {0.18f, 2.0f, 0.18f}, dark, {60, 0, 0});
  part(w, root, "BarrelR", "cylinder", {0.3f, 3.9f, 0.9f}, {0.18f, 2.0f, 0.18f}, dark, {60, 0, 0});
  // The height comes from the barrels: half their length, 1, at 60 degrees adds 0.5 to their
  // centre at 3.9, giving 4.4.
  box_collider(root, {2.6f, 4.4f, 2.6f}, {0, 2.2f, 0});
  return root;
}

// ---------------------------------------------------------------- dial

SceneObject* dial(World& w, SceneObject* root) {
  MaterialPtr wood = solid({0.45f, 0.3f, 0.18f, 1}), brass = solid({0.85f, 0.68f, 0.3f, 1});
  MaterialPtr face = solid({0.16f, 0.18f, 0.22f, 1}), red = solid({0.85f, 0.15f, 0.12f, 1});
  part(w, root, "Plinth", "box", {0, 0.3f, 0}, {6.4f, 0.6f, 2.4f}, wood);
  part(w, root, "Post", "box", {0, 1.2f, 0.3f}, {1.0f, 1.6f, 0.8f}, wood);
  part(w, root, "Backplate", "box", {0, kDialHubHeight, 0.55f}, {6.2f, 6.2f, 0.3f}, wood);
  // Turned upside down, so the tip points at the wheel from above. It ends 0.1 above kDialRadius,
  // in front of the rim.
  part(w, root, "Pointer", "cone", {0, kDialHubHeight + kDialRadius + 0.45f, -0.55f}, {0.5f, 0.7f, 0.3f}, red, {0, 0, 180});
  SceneObject* wheel = w.create_object("Wheel", root);
  wheel->transform().set_local_position({0, kDialHubHeight, 0});
  wheel->transform().set_local_euler_angles({-90, 0, 0});  // its y axis faces -z, the viewer
  part(w, wheel, "Rim", "cylinder", {0, 0, 0}, {2 * kDialRadius + 0.3f, 0.5f, 2 * kDialRadius + 0.3f}, brass);
  // Narrower than the rim by 0.25 all round, which leaves a brass ring showing, and 0.06 further
  // out, so the two front surfaces do not coincide.
  part(w, wheel, "Face", "cylinder", {0, 0.06f, 0}, {2 * kDialRadius - 0.2f, 0.5f, 2 * kDialRadius - 0.2f}, face);
  part(w, wheel, "Hub", "cylinder", {0, 0.35f, 0}, {0.8f, 0.3f, 0.8f}, brass);
  for (int k = 0; k < 10; ++k) {
    // Ten pegs, 36 degrees apart. Peg 0 lies at local +z, which the wheel's rotation turns to the
    // top, under the pointer. For peg 1 the angle is -36: sin is -0.59 and cos 0.81, so it sits
    // towards negative x, and the numbers run on that way round.
    float a = -36.f * static_cast<float>(k) * kPi / 180.f;
    Vec3 p{std::sin(a) * (kDialRadius - 0.55f), 0.33f, std::cos(a) * (kDialRadius - 0.55f)};
    SceneObject* m = part(w, wheel, "Marker" + std::to_string(k), "cylinder", p, {0.72f, 0.08f, 0.72f},
                          k == 0 ? red : brass);
    m->get_component<MeshRenderer>()->cast_shadows = false;
  }
  // Sits on the wheel and so turns with it, thin along the wheel's own y axis. The plinth gets a
  // separate box on the root.
  auto* col = wheel->add_component<BoxCollider>();
  col->size = {2 * kDialRadius, 0.6f, 2 * kDialRadius};
  box_collider(root, {6.4f, 0.6f, 2.4f}, {0, 0.3f, 0});
  return root;
}

// ---------------------------------------------------------------- runner

namespace {

// Lays the ground shared by the meadow and arches tiles, from z = 0 to 50 in the tile's own space,
// so copies placed 50 apart join without a gap. The verges start at the road's edges, x = -5 and
// 5, and lie 0.05 lower.
void road(World& w, SceneObject* root, Color verge) {
  part(w, root, "Road", "box", {0, -0.25f, 25}, {10, 0.5f, 50}, solid({0.25f, 0.25f, 0.27f, 1}));
  part(w, root, "VergeL", "box", {-20, -0.3f, 25}, {30, 0.5f, 50}, solid(verge));
  part(w, root, "VergeR", "box", {20, -0.3f, 25}, {30, 0.5f, 50}, solid(verge));
  // Stripes are centred at 5, 15, 25, 35 and 45, which keeps the spacing of 10 across the joint to
  // a following tile.
  for (int i = 0; i < 5; ++i)
    part(w, root, "Stripe" + std::to_string(i), "box", {0, 0.01f, 5 + 10.f * i}, {0.25f, 0.05f, 4},
         solid({0.95f, 0.92f, 0.8f, 1}));
}

}  // namespace

SceneObject* meadow_tile(World& w, SceneObject* root) {
  road(w, root, {0.35f, 0.6f, 0.28f, 1});
  MaterialPtr trunk = solid({0.4f, 0.28f, 0.16f, 1}), leaves = solid({0.2f, 0.5f, 0.2f, 1});
  for (int i = 0; i < 4; ++i) {
    float x = i % 2 ? 9.f : -9.f, z = 6 + 12.f * i;
    part(w, root, "Trunk" + std::to_string(i), "cylinder", {x, 1.2f, z}, {0.5f, 2.4f, 0.5f}, trunk);
    part(w, root, "Crown" + std::to_string(i), "sphere", {x, 3.3f, z}, {2.8f, 2.8f, 2.8f}, leaves);
  }
  MaterialPtr pole = solid({0.7f, 0.7f, 0.72f, 1});
  for (int i = 0; i < 2; ++i) {
    // Lamps at 12.5 and 37.5 stay 25 apart across a joint as well.
    float z = 12.5f + 25.f * i;
    part(w, root, "Lamp" + std::to_string(i), "cylinder", {5.6f, 2.5f, z}, {0.2f, 5, 0.2f}, pole);
    part(w, root, "Light" + std::to_string(i), "sphere", {5.6f, 5.1f, z}, Vec3(0.5f),
         glowing({1, 0.95f, 0.7f, 1}, {0.9f, 0.8f, 0.4f, 1}));
  }
  return root;
}

SceneObject* arches_tile(World& w, SceneObject* root) {
  road(w, root, {0.82f, 0.7f, 0.46f, 1});
  MaterialPtr brick = solid({0.72f, 0.3f, 0.22f, 1}), cap = solid({0.9f, 0.85f, 0.75f, 1});
  for (int i = 0; i < 3; ++i) {
    float z = 8 + 17.f * i;
    std::string n = std::to_string(i);
    part(w, root, "PillarL" + n, "box", {-6.2f, 3, z}, {1.2f, 6, 1.2f}, brick);
    part(w, root, "PillarR" + n, "box", {6.2f, 3, z}, {1.2f, 6, 1.2f}, brick);
    // 13.6 wide reaches the pillars' outer faces at 6.8 on both sides. Its underside at 5.95 sinks
    // slightly into the pillars, which end at 6.
    part(w, root, "Lintel" + n, "box", {0, 6.4f, z}, {13.6f, 0.9f, 1.4f}, cap);
  }
  for (int i = 0; i < 3; ++i)
    part(w, root, "Cactus" + std::to_string(i), "capsule", {i % 2 ? -13.f : 14.f, 1.5f, 10 + 15.f * i},
         {0.9f, 1.6f, 0.9f}, solid({0.3f, 0.55f, 0.3f, 1}));
  return root;
}

SceneObject* bridge_tile(World& w, SceneObject* root) {
  auto water = make_material({0.2f, 0.42f, 0.65f, 1});
  water->emissive = {0.02f, 0.06f, 0.1f, 1};
  part(w, root, "Water", "box", {0, -3.2f, 25}, {80, 0.5f, 50}, water);
  // Stands in for the shared road with the same width, length and top height, so a car passes from
  // tile to tile on one level.
  part(w, root, "Deck", "box", {0, -0.25f, 25}, {10, 0.5f, 50}, solid({0.42f, 0.4f, 0.38f, 1}));
  MaterialPtr rail = solid({0.9f, 0.75f, 0.15f, 1}), pier = solid({0.55f, 0.55f, 0.58f, 1});
  part(w, root, "RailL", "box", {-5, 0.6f, 25}, {0.25f, 0.25f, 50}, rail);
  part(w, root, "RailR", "box", {5, 0.6f, 25}, {0.25f, 0.25f, 50}, rail);
  for (int i = 0; i < 5; ++i) {
    float z = 5 + 10.f * i;
    std::string n = std::to_string(i);
    part(w, root, "PostL" + n, "box", {-5, 0.3f, z}, {0.25f, 0.6f, 0.25f}, rail);
    part(w, root, "PostR" + n, "box", {5, 0.3f, z}, {0.25f, 0.6f, 0.25f}, rail);
  }
  // Rises from below the water to y = -0.25, inside the deck, so no gap shows between them.
  part(w, root, "Pier", "cylinder", {0, -2, 25}, {3, 3.5f, 3}, pier);
  for (int i = 0; i < 2; ++i)
    part(w, root, "Buoy" + std::to_string(i), "sphere", {i ? 14.f : -16.f, -2.9f, 15 + 20.f * i}, Vec3(1.2f),
         solid({0.95f, 0.4f, 0.1f, 1}));
  return root;
}

// The car faces +z, with its spoiler at the back. It gets no collider here.
SceneObject* runner_car(World& w, SceneObject* root) {
  MaterialPtr paint = solid({0.9f, 0.55f, 0.1f, 1}), glass = solid({0.2f, 0.3f, 0.4f, 1});
  MaterialPtr tyre = solid({0.08f, 0.08f, 0.08f, 1});
  part(w, root, "Body", "box", {0, 0.7f, 0}, {2.0f, 0.6f, 3.8f}, paint);
  part(w, root, "Cabin", "box", {0, 1.25f, -0.3f}, {1.6f, 0.55f, 1.8f}, glass);
  part(w, root, "Spoiler", "box", {0, 1.2f, -1.8f}, {1.9f, 0.12f, 0.4f}, paint);
  for (int i = 0; i < 4; ++i) {
    float x = i % 2 ? 1.05f : -1.05f, z = i / 2 ? 1.25f : -1.25f;
    // Turned about z so the axle lies along x. With a radius of 0.4 and the centre at y = 0.4, the
    // wheels touch the ground at y = 0.
    part(w, root, "Wheel" + std::to_string(i), "cylinder", {x, 0.4f, z}, {0.8f, 0.35f, 0.8f}, tyre, {0, 0, 90});
  }
  return root;
}

}  // namespace tf::side
