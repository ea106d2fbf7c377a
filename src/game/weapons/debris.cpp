#include "game/weapons/debris.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <mutex>

#include "engine/physics/box_collider.h"
#include "engine/physics/physics_module.h"
#include "engine/render/mesh_builder.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_module.h"
#include "engine/scene/world.h"
#include "game/core/identifiers.h"
#include "game/presentation/charred_look.h"
#include "game/weapons/weapon_spawn.h"

namespace tf {

TF_COMPONENT_TYPE(DebrisBurst) { t.field("Speed", &DebrisBurst::Speed); }

TF_COMPONENT_TYPE(DebrisPiece) {
  t.field("Velocity", &DebrisPiece::Velocity);
  t.field("Spin", &DebrisPiece::Spin);
  t.field("Underside", &DebrisPiece::Underside);
  t.field("Bounces", &DebrisPiece::Bounces);
  t.handler("Settle", &DebrisPiece::Settle);
}

namespace {

constexpr float kGravity = 9.81f;
// Share of the speed into the ground a bounce gives back, and of the speed along it kept.
constexpr float kBounce = 0.3f, kGrip = 0.55f;
// Slower into the ground than this (m/s), or after this many bounces, a piece slides to rest.
constexpr float kLandingSpeed = 2.5f;
// How far into the ground a piece at rest sinks (metres).
constexpr float kSink = 0.02f;
// A piece still in the air after this long fell off the world's edge: it is laid down.
constexpr float kMaxAirSeconds = 8;
// Surfaces steeper than this (the normal's upward part below it) are walls: a piece bounces off.
constexpr float kFloorUp = 0.5f;

// The shapes of the pieces, about a metre across at scale 1, their thin side along local y: a
// bent armour plate, a broken lump, a torn-off bar with its bracket, a wedge of plating.
std::array<MeshPtr, 4> build_piece_meshes() {
  MeshBuilder b;
  b.set_projected_uv(1.6f);
  std::array<MeshPtr, 4> out;
  b.block({Vec3{-0.5f, -0.07f, -0.34f}, {0.42f, -0.07f, -0.38f}, {0.36f, -0.07f, 0.3f}, {-0.46f, -0.07f, 0.36f},
           {-0.48f, 0.07f, -0.32f}, {0.4f, 0.07f, -0.36f}, {0.34f, 0.07f, 0.28f}, {-0.44f, 0.07f, 0.34f}});
  b.box({0.5f, 0.09f, 0}, {0.28f, 0.09f, 0.6f}, {0, 0, 32});
  out[0] = b.build("debris_plate");
  b.block({Vec3{-0.32f, -0.17f, -0.26f}, {0.3f, -0.17f, -0.3f}, {0.34f, -0.17f, 0.24f}, {-0.28f, -0.17f, 0.3f},
           {-0.2f, 0.17f, -0.12f}, {0.18f, 0.15f, -0.2f}, {0.26f, 0.19f, 0.1f}, {-0.16f, 0.13f, 0.2f}});
  out[1] = b.build("debris_lump");
  b.cylinder({-0.5f, 0, 0}, {0.5f, 0, 0}, 0.09f, 8);
  b.box({0.28f, 0, 0.12f}, {0.16f, 0.14f, 0.3f});
  out[2] = b.build("debris_bar");
  b.block({Vec3{-0.42f, -0.1f, -0.3f}, {0.4f, -0.1f, -0.26f}, {0.38f, -0.1f, 0.3f}, {-0.4f, -0.1f, 0.28f},
           {-0.4f, 0.1f, -0.28f}, {-0.1f, 0.04f, -0.26f}, {-0.12f, 0.04f, 0.28f}, {-0.38f, 0.1f, 0.26f}});
  out[3] = b.build("debris_wedge");
  return out;
}

const std::array<MeshPtr, 4>& piece_meshes() {
  static std::mutex mutex;
  static std::array<MeshPtr, 4> meshes;
  std::lock_guard lock(mutex);
  if (!meshes[0]) meshes = build_piece_meshes();
  return meshes;
}

// What died is as large as its collider; without one, a tank's size.
Vec3 size_of(const SceneObject& dead) {
  if (const auto* box = dead.get_component<BoxCollider>()) return box->size * dead.transform().lossy_scale();
  return {2.6f, 1.8f, 3.8f};
}

// Its paint: the first lit, solid surface of its model (a tank's hull, a base's walls).
MaterialPtr paint_of(const SceneObject& o) {
  if (const auto* r = o.get_component<MeshRenderer>())
    if (r->material && !r->material->unlit && !r->material->additive) return r->material;
  for (const SceneObject* c : o.children())
    if (MaterialPtr m = paint_of(*c)) return m;
  return nullptr;
}

float cube_root_volume(const Vec3& size) { return std::cbrt(std::max(1e-3f, size.x * size.y * size.z)); }

// Scorched paint: what the fire did not blacken it darkened.
constexpr Color kScorched{0.62f, 0.58f, 0.54f, 1};

}  // namespace

// ---------------------------------------------------------------- the burst

int DebrisBurst::piece_count(const Vec3& size) {
  return std::clamp(static_cast<int>(3 + 2 * cube_root_volume(size)), 4, 14);
}

Vec2 DebrisBurst::piece_span(const Vec3& size) {
  float k = cube_root_volume(size);
  return {0.17f * k, 0.34f * k};
}

void DebrisBurst::Throw(const SceneObject& dead, float rest_by) {
  thrown_ = 0;
  if (!RenderModule::drawn(world()) || weapons_held(world())) return;
  // A sequence of its own, the same for the same seed and the same deaths.
  rng_.reseed(world().random().seed() * 0x9E3779B97F4A7C15ull + (uint64_t{object().handle().index} << 24) + ++throws_);
  const Vec3 size = size_of(dead);
  const int n = piece_count(size);
  for (int i = 0; i < n; ++i) throw_piece(dead, size, i, rest_by);
}

void DebrisBurst::throw_piece(const SceneObject& dead, const Vec3& size, int index, float rest_by) {
  World& w = world();
  const std::array<MeshPtr, 4>& meshes = piece_meshes();
  const Vec2 span = piece_span(size);
  const float scale = rng_.range(span.x, span.y);
  // Out of the upper part of what died, over its footprint; away from its middle and up.
  const Vec3 from = transform().position() + Vec3(rng_.range(-0.3f, 0.3f) * size.x, size.y * rng_.range(0.4f, 0.8f),
                                                  rng_.range(-0.3f, 0.3f) * size.z);
  const float heading = rng_.range(0.f, 6.2831853f);
  const Vec3 out{std::cos(heading), 0, std::sin(heading)};
  SceneObject* o = w.create_object("Debris");
  o->set_layer(kWeaponDebrisLayer);
  o->transform().set_position_and_rotation(from, rng_.rotation());
  o->transform().set_local_scale(Vec3(scale));
  auto* r = o->add_component<MeshRenderer>();
  r->mesh = meshes[static_cast<size_t>(index) % meshes.size()];
  // Most pieces keep some of their paint, scorched; the rest burnt black.
  MaterialPtr paint = paint_of(dead);
  const bool charred = !paint || index % 5 >= 3;
  r->material = charred ? charred_material(w) : paint;
  const float shade = rng_.range(0.85f, 1.1f);
  r->tint = charred ? Color{shade, shade, shade, 1} : Color{kScorched.r * shade, kScorched.g * shade, kScorched.b * shade, 1};
  auto* piece = o->add_component<DebrisPiece>();
  piece->Velocity = out * (Speed * rng_.range(0.3f, 1.f)) + Vec3(0, Speed * rng_.range(0.6f, 1.3f), 0);
  piece->Spin = rng_.on_unit_sphere() * rng_.range(180.f, 540.f);
  piece->Underside = -r->mesh->bounds_min.y * scale;
  // In time: down a little before the moment, so it has slid still by then.
  const float flight = rest_by - DebrisPiece::kSlideSeconds - 0.05f;
  if (flight > 0.1f) {
    const float reach = std::max(size.x, size.z) * rng_.range(0.5f, 1.4f);
    piece->AimAt(transform().position() + out * reach, flight * rng_.range(0.7f, 1.f));
  } else {
    piece->Launch();
  }
  ++thrown_;
}

// ---------------------------------------------------------------- a piece

void DebrisPiece::on_frame() {
  if (phase_ == Phase::Resting) return;
  if (time().time_scale <= 0) {
    Settle();  // held: laid down at once rather than frozen in the air
    return;
  }
  const float dt = time().delta_time;
  if (phase_ == Phase::Flying) fly(dt);
  else slide(dt);
}

bool DebrisPiece::surface(const Vec3& from, const Vec3& to, Vec3& point, Vec3& normal) {
  PhysicsModule* physics = world().module<PhysicsModule>();
  const Vec3 d = to - from;
  const float length = glm::length(d);
  if (!physics || length < 1e-5f) return false;
  auto hits = borrow_hit_list();
  hits->clear();
  physics->raycast_all({from, d / length}, length + Underside, kWeaponRayLayers, TriggerHits::Ignore, *hits);
  for (const RaycastHit& h : *hits) {
    // Bodies move and tanks go: a piece lies on the still world only.
    if (h.rigidbody || !h.object || h.object->tag() == tags::Player || h.object->tag() == tags::Enemy) continue;
    point = h.point;
    normal = h.normal;
    return true;
  }
  return false;
}

void DebrisPiece::fly(float dt) {
  Transform& t = transform();
  const Vec3 from = t.position();
  Velocity.y -= kGravity * dt;
  const Vec3 to = from + Velocity * dt;
  const float turn = glm::length(Spin) * dt;
  if (turn > 0) t.rotate(safe_normalize(Spin), turn, Space::World);
  air_time_ += dt;
  Vec3 point, normal;
  if (surface(from, to, point, normal)) {
    touch(point, normal);
    return;
  }
  t.set_position(to);
  // Fallen well below where it was to land, or flying too long: the ground it was to meet is gone
  // (a panel hid the level) or it left the world. It is laid down.
  if (air_time_ > kMaxAirSeconds || (landing_known_ && to.y < landing_position_.y - 1)) Settle();
}

void DebrisPiece::touch(const Vec3& point, const Vec3& normal) {
  const float into = -glm::dot(Velocity, normal);
  const Vec3 along = Velocity + normal * into;
  if (normal.y < kFloorUp) {
    // A wall: off it, and on down.
    Velocity = along * kGrip + normal * (std::max(0.f, into) * kBounce);
    transform().set_position(point + normal * Underside);
    return;
  }
  ++bounces_;
  if (bounces_ > Bounces || into < kLandingSpeed) {
    // Down: it slides a little way along the ground and lies flat.
    Vec3 end = point + along * (kSlideSeconds * 0.5f);
    Vec3 p, n;
    if (surface(end + normal * 1.5f, end - normal * 1.5f, p, n)) rest_at(p, n);
    else rest_at(point, normal);
    phase_ = Phase::Sliding;
    slide_left_ = kSlideSeconds;
    return;
  }
  Velocity = along * kGrip + normal * (into * kBounce);
  Spin *= 0.5f;
  transform().set_position(point + normal * Underside);
}

void DebrisPiece::slide(float dt) {
  Transform& t = transform();
  float k = slide_left_ > dt ? dt / slide_left_ : 1.f;
  slide_left_ -= dt;
  t.set_position_and_rotation(vec_lerp(t.position(), rest_position_, k), quat_slerp(t.rotation(), rest_rotation_, k));
  if (slide_left_ > 0) return;
  phase_ = Phase::Resting;
  set_enabled(false);  // nothing more to do until the battle ends
}

void DebrisPiece::rest_at(const Vec3& point, const Vec3& normal) {
  // Flat on the ground, turned the way it was heading.
  Vec3 ahead = transform().forward();
  ahead -= normal * glm::dot(ahead, normal);
  if (glm::length(ahead) < 1e-3f) ahead = glm::cross(normal, kRight);
  rest_rotation_ = look_rotation(safe_normalize(ahead), normal);
  rest_position_ = point + normal * (Underside - kSink);
}

void DebrisPiece::Launch() {
  // The flight in steps of a twentieth of a second, as far as it goes before it is laid down.
  constexpr float kStep = 0.05f;
  Vec3 at = transform().position(), v = Velocity;
  for (float t = 0; t < kMaxAirSeconds; t += kStep) {
    const Vec3 next = at + v * kStep + Vec3(0, -0.5f * kGravity * kStep * kStep, 0);
    v.y -= kGravity * kStep;
    Vec3 p, n;
    if (surface(at, next, p, n) && n.y >= kFloorUp) {
      rest_at(p, n);
      landing_known_ = true;
      landing_position_ = rest_position_;
      landing_rotation_ = rest_rotation_;
      return;
    }
    at = next;
  }
}

void DebrisPiece::AimAt(const Vec3& target, float seconds) {
  const Vec3 from = transform().position();
  Vec3 ground = target, p, n;
  if (surface(target + Vec3(0, 30, 0), target - Vec3(0, 60, 0), p, n)) ground = p;
  const Vec3 to = ground + Vec3(0, Underside, 0);
  // Under gravity from `from` to `to` in exactly `seconds`.
  Velocity = (to - from) / seconds + Vec3(0, 0.5f * kGravity * seconds, 0);
  Bounces = 0;
  Launch();
}

void DebrisPiece::Settle() {
  if (phase_ == Phase::Resting) return;
  if (phase_ == Phase::Flying) {
    const Vec3 here = transform().position();
    Vec3 p, n;
    if (surface(here + Vec3(0, 2, 0), here - Vec3(0, 200, 0), p, n)) {
      rest_at(p, n);
    } else if (landing_known_) {
      rest_position_ = landing_position_;  // the ground is hidden: where the flight was to land
      rest_rotation_ = landing_rotation_;
    } else {
      rest_position_ = here;  // no ground at all (no physics): it stays where it is
      rest_rotation_ = transform().rotation();
    }
  }
  transform().set_position_and_rotation(rest_position_, rest_rotation_);
  phase_ = Phase::Resting;
  set_enabled(false);
}

}  // namespace tf
