#include "scenes/battle/battle_decor.h"

#include <string>

#include "engine/physics/physics_module.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/sphere_collider.h"
#include "engine/render/line_renderer.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/part_builder.h"
#include "engine/render/texture_paint.h"
#include "engine/scene/world.h"
#include "game/presentation/addfoce.h"
#include "game/presentation/tether.h"
#include "game/presentation/uv_scroll.h"
#include "scenes/battle/battle_feedback.h"

namespace tf {

namespace {

// The current: pale streaks along the flow, added over the water. The noise spans whole periods
// of itself (128 texels: 4 periods across, 1 along), so the texture tiles both ways.
TexturePtr current_texture() {
  return texgen::cached("river_current", [] {
    constexpr int kSize = 128;
    return texgen::paint(kSize, "river_current", [](int x, int y, float rgba[4]) {
      float streak = texgen::value_noise(x * 0.25f, y * 0.0625f, 71, 8);
      float ripple = texgen::value_noise(x * 0.125f, y * 0.125f, 19, 16);
      float v = std::clamp((streak - 0.62f) * 4.f, 0.f, 1.f) * (0.5f + 0.5f * ripple);
      rgba[0] = rgba[1] = rgba[2] = v;
    });
  });
}

// How fast the current runs down the river, in texture lengths per second, and how many times
// the streaks repeat over one river piece (across, along).
constexpr float kFlow = 0.06f;
constexpr Vec2 kCurrentRepeat{2, 3};

bool is_river_piece(const SceneObject& o) {
  const std::string& n = o.name();
  return n.size() > 5 && n.starts_with("River") && n.find_first_not_of("0123456789", 5) == std::string::npos;
}

void add_river_current(World& w) {
  std::vector<SceneObject*> pieces;
  w.for_each_object([&](SceneObject& o) {
    if (is_river_piece(o)) pieces.push_back(&o);
  });
  if (pieces.empty()) return;
  auto streaks = make_material({0.17f, 0.22f, 0.21f, 1}, current_texture());
  streaks->unlit = true;
  streaks->additive = true;
  streaks->texture_scale = kCurrentRepeat;
  PartBuilder mb(w);
  for (SceneObject* piece : pieces) {
    SceneObject* current = mb.part(piece, "Current", "plane", {0, 0.05f, 0}, {1, 1, 1}, streaks);
    current->get_component<MeshRenderer>()->cast_shadows = false;
    auto* scroll = current->add_component<UvScroll>();
    scroll->scrollSpeed_u = 0;
    scroll->scrollSpeed_v = kFlow;
  }
}

// The first active enemy base, or null.
SceneObject* live_base(World& w) {
  SceneObject* found = nullptr;
  w.for_each_object([&](SceneObject& o) {
    if (!found && o.name() == "Base" && o.active_in_hierarchy() && o.parent() && o.parent()->name() == "Bases")
      found = &o;
  });
  return found;
}

constexpr float kRope = 16;         // metres from the ground to the balloon
const Vec3 kBesideBase{9, 0, -7};   // where the rope is tied, from the base

void add_balloon_look(PartBuilder& mb, SceneObject* balloon) {
  auto skin = PartBuilder::solid({0.72f, 0.74f, 0.70f, 1});
  auto fin = PartBuilder::solid({0.55f, 0.58f, 0.55f, 1});
  mb.part(balloon, "Envelope", "sphere", {0, 0, 0}, {2.6f, 2.6f, 6.0f}, skin);
  mb.part(balloon, "FinTop", "box", {0, 1.1f, -2.6f}, {0.12f, 1.6f, 1.4f}, fin, {-12, 0, 0});
  mb.part(balloon, "FinLeft", "box", {-1.1f, -0.5f, -2.6f}, {1.6f, 0.12f, 1.4f}, fin, {0, 0, 30});
  mb.part(balloon, "FinRight", "box", {1.1f, -0.5f, -2.6f}, {1.6f, 0.12f, 1.4f}, fin, {0, 0, -30});
}

// A balloon tied to the ground beside the enemy base. Its gas carries its weight (the body has no
// gravity): the push Addfoce gives it each frame, its weight's worth (mass = push / g), is the
// lift the rope takes, so it rises to the rope's end and sways there. A push each frame against
// gravity each physics step would balance at one frame rate only: slower, the balloon would sink;
// faster, it would tear at its rope.
void add_decoy_balloon(World& w) {
  SceneObject* base = live_base(w);
  PhysicsModule* physics = w.module<PhysicsModule>();
  if (!base || !physics) return;
  for (int layer = 0; layer < 32; ++layer) physics->set_layers_collide(kDecorLayer, layer, false);
  SceneObject* anchor = w.create_object("BalloonAnchor");
  anchor->transform().set_position(base->transform().position() + kBesideBase);
  auto* rope = anchor->add_component<LineRenderer>();
  rope->width = 0.05f;
  rope->color = {0.18f, 0.17f, 0.15f, 1};
  SceneObject* balloon = w.create_object("DecoyBalloon");
  balloon->set_layer(kDecorLayer);
  balloon->transform().set_position(anchor->transform().position() + Vec3(0, kRope * 0.8f, 0));
  balloon->transform().set_euler_angles({0, 35, 0});
  PartBuilder mb(w);
  add_balloon_look(mb, balloon);
  balloon->add_component<SphereCollider>()->radius = 1.4f;
  auto* body = balloon->add_component<RigidBody>();
  body->mass = Addfoce::kPush / -PhysicsModule::kGravity;
  body->use_gravity = false;
  body->drag = 0.6f;
  body->angular_drag = 2;
  auto* tether = balloon->add_component<Tether>();
  tether->anchor = anchor;
  tether->length = kRope;
  anchor->add_component<Addfoce>()->obj = balloon;
}

}  // namespace

void add_battle_decor(World& world) {
  add_river_current(world);
  if (battle_is_watched(world)) add_decoy_balloon(world);
}

}  // namespace tf
