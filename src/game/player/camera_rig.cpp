#include "game/player/camera_rig.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/raycast.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_module.h"
#include "engine/scene/world.h"
#include "game/player/camera_follower_tank.h"
#include "game/weapons/weapon_spawn.h"
#include "game/weapons/weapon_templates.h"

namespace tf {

TF_COMPONENT_TYPE(FoliageVolume) {
  t.field("centers", &FoliageVolume::centers);
  t.field("radii", &FoliageVolume::radii);
}

TF_COMPONENT_TYPE(CameraRig) {
  t.field("FollowHull", &CameraRig::FollowHull);
  t.field("Boom", &CameraRig::Boom);
  t.field("PivotHeight", &CameraRig::PivotHeight);
  t.field("Look", &CameraRig::Look);
  t.field("NearLook", &CameraRig::NearLook);
  t.field("TurnRate", &CameraRig::TurnRate);
  t.field("OutRate", &CameraRig::OutRate);
  t.field("Margin", &CameraRig::Margin);
  t.field("FadeTo", &CameraRig::FadeTo);
  t.field("FadeRate", &CameraRig::FadeRate);
  t.field("MaxFadeSize", &CameraRig::MaxFadeSize);
}

namespace {

constexpr float kDegrees = 57.2957795f;
// What stops the camera: everything solid but shots in flight and flying debris, which pass.
constexpr uint32_t kCameraRayLayers = kWeaponRayLayers & ~(1u << weapon_templates::kProjectileLayer);

float yaw_of(const Vec3& forward) { return std::atan2(forward.x, forward.z) * kDegrees; }

// The turn from `from` to `to` the short way round, degrees.
float turn_between(float from, float to) { return std::remainder(to - from, 360.f); }

// The entry distance of the ray into a sphere, or -1 when it misses or starts inside.
float sphere_entry(const Vec3& origin, const Vec3& dir, const Vec3& center, float radius) {
  const Vec3 m = origin - center;
  const float c = glm::dot(m, m) - radius * radius;
  if (c <= 0) return -1;
  const float b = glm::dot(m, dir), disc = b * b - c;
  if (b > 0 || disc <= 0) return -1;
  return -b - std::sqrt(disc);
}

// True when the segment a-b passes through the box lo-hi.
bool segment_meets_box(const Vec3& a, const Vec3& b, const Vec3& lo, const Vec3& hi) {
  float t0 = 0, t1 = 1;
  const Vec3 d = b - a;
  for (int i = 0; i < 3; ++i) {
    if (std::abs(d[i]) < 1e-6f) {
      if (a[i] < lo[i] || a[i] > hi[i]) return false;
      continue;
    }
    float e0 = (lo[i] - a[i]) / d[i], e1 = (hi[i] - a[i]) / d[i];
    if (e0 > e1) std::swap(e0, e1);
    t0 = std::max(t0, e0);
    t1 = std::min(t1, e1);
    if (t0 > t1) return false;
  }
  return true;
}

}  // namespace

void CameraRig::on_first_frame() {
  follow_ = get_component<CameraFollowerTank>();
  if (CameraFollowerTank* follow = follow_.get(); follow && follow->Target)
    yaw_ = yaw_of(heading_of(*follow->Target.get()) * kForward);
  full_ = distance_ = glm::length(Boom - Vec3(0, PivotHeight, 0));
  // The props stand still: their leaves are gathered once, in world space.
  foliage_.clear();
  for (FoliageVolume* v : world().find_components<FoliageVolume>()) {
    const Transform& t = v->transform();
    const Vec3 s = t.lossy_scale();
    const float scale = std::max({std::abs(s.x), std::abs(s.y), std::abs(s.z)});
    for (size_t i = 0; i < v->centers.size() && i < v->radii.size(); ++i)
      foliage_.push_back(Vec4(t.transform_point(v->centers[i]), v->radii[i] * scale));
  }
  index_foliage();
}

void CameraRig::index_foliage() {
  foliage_cells_.clear();
  for (int i = 0; i < static_cast<int>(foliage_.size()); ++i) {
    const Vec4& s = foliage_[i];
    const float r = s.w + Margin;
    const int x0 = static_cast<int>(std::floor((s.x - r) / kFoliageCellSize));
    const int x1 = static_cast<int>(std::floor((s.x + r) / kFoliageCellSize));
    const int z0 = static_cast<int>(std::floor((s.z - r) / kFoliageCellSize));
    const int z1 = static_cast<int>(std::floor((s.z + r) / kFoliageCellSize));
    for (int x = x0; x <= x1; ++x)
      for (int z = z0; z <= z1; ++z) foliage_cells_.push_back({foliage_cell(x, z), i});
  }
  std::sort(foliage_cells_.begin(), foliage_cells_.end());
}

void CameraRig::on_frame() {
  CameraFollowerTank* follow = follow_.get();
  SceneObject* tank = follow ? follow->Target.get() : nullptr;
  if (!tank) return;
  const float dt = time().delta_time;
  const float k = std::clamp(dt * TurnRate, 0.f, 1.f);
  yaw_ += turn_between(yaw_, yaw_of(heading_of(*tank) * kForward)) * k;
  const Vec3 at = tank->transform().position();
  const Vec3 pivot = at + Vec3(0, PivotHeight, 0);
  set_offset(*follow, at, pivot, dt);
  keep_clear(pivot);
  face(at);
  // Only the eye needs the fading: a run without a window skips it.
  if (RenderModule::drawn(world())) fade_between(*tank, dt);
}

Quat CameraRig::heading_of(const SceneObject& tank) const {
  const SceneObject* turret = FollowHull ? nullptr : tank.find_child("Turret");
  return (turret ? turret : &tank)->transform().rotation();
}

float CameraRig::clear_distance(const Vec3& pivot, const Vec3& dir, float length) const {
  float reach = length;
  RaycastHit hit;
  if (raycast(world(), Ray{pivot, dir}, hit, length + Margin, kCameraRayLayers, TriggerHits::Ignore))
    reach = hit.distance - Margin;
  return std::max(before_foliage(pivot, dir, reach), 0.f);
}

// Leaves that would hold the camera at `reach` draw it in to where the ray meets them, again
// while that lands in other leaves; leaves round the pivot itself are only seen through. Only a
// sphere round the eye can hold it, so only the eye's cell is asked (each pass takes the nearest
// entry of those, whatever their order).
float CameraRig::before_foliage(const Vec3& pivot, const Vec3& dir, float reach) const {
  for (int pass = 0; pass < 4; ++pass) {
    bool moved = false;
    const Vec3 eye = pivot + dir * reach;
    const int64_t cell = foliage_cell(static_cast<int>(std::floor(eye.x / kFoliageCellSize)),
                                      static_cast<int>(std::floor(eye.z / kFoliageCellSize)));
    auto first = std::lower_bound(foliage_cells_.begin(), foliage_cells_.end(), FoliageCell{cell, INT32_MIN});
    for (auto it = first; it != foliage_cells_.end() && it->cell == cell; ++it) {
      const Vec4& s = foliage_[it->sphere];
      const Vec3 c(s);
      const float r = s.w + Margin;
      if (glm::dot(eye - c, eye - c) >= r * r) continue;
      const float entry = sphere_entry(pivot, dir, c, r);
      if (entry < 0 || entry >= reach) continue;
      reach = entry;
      moved = true;
    }
    if (!moved) break;
  }
  return reach;
}

// The boom comes in at once and goes back out gradually; the follower closes in on its end.
void CameraRig::set_offset(CameraFollowerTank& follow, const Vec3& tank, const Vec3& pivot, float dt) {
  const Quat heading = quat_from_euler({0, yaw_, 0});
  const Vec3 arm = tank + heading * Boom - pivot;
  full_ = glm::length(arm);
  if (full_ < 1e-4f) return;
  const Vec3 dir = arm / full_;
  const float reach = clear_distance(pivot, dir, full_);
  if (reach < distance_) distance_ = reach;
  else distance_ += (reach - distance_) * std::clamp(dt * OutRate, 0.f, 1.f);
  follow.Offset = pivot + dir * distance_ - tank;
}

// Wherever the follower's easing and the shake have put the camera, nothing solid is between it
// and the pivot, so it is inside no collider.
void CameraRig::keep_clear(const Vec3& pivot) {
  Transform& self = transform();
  const Vec3 d = self.position() - pivot;
  const float length = glm::length(d);
  if (length < 1e-4f) return;
  const Vec3 dir = d / length;
  RaycastHit hit;
  if (!raycast(world(), Ray{pivot, dir}, hit, length + Margin, kCameraRayLayers, TriggerHits::Ignore)) return;
  const float keep = std::max(hit.distance - Margin, 0.f);
  if (keep < length) self.set_position(pivot + dir * keep);
}

// Looks ahead over the tank; drawn in, at a nearer point, so the tank stays in the picture.
void CameraRig::face(const Vec3& tank) {
  const float share = std::clamp(reach(), 0.f, 1.f);
  const Vec3 look = tank + quat_from_euler({0, yaw_, 0}) * (NearLook + (Look - NearLook) * share);
  if (glm::length(look - transform().position()) > 1e-3f) transform().look_at(look);
}

// Renderers between the camera and the tank's middle or top fade to see-through, the rest back
// to solid; the tank's own parts never fade.
// True when this camera's picture is the one on the screen: it draws, and no enabled camera
// drawn after it covers the whole screen (the intro's cameras do while the intro runs).
bool CameraRig::on_screen(const RenderModule& render) const {
  const Camera* own = get_component<Camera>();
  if (!own || !own->is_active_and_enabled()) return false;
  for (const Camera* c : render.cameras) {
    if (c == own || !c->is_active_and_enabled() || c->target || c->depth <= own->depth) continue;
    if (c->viewport.z >= 1 && c->viewport.w >= 1) return false;
  }
  return true;
}

void CameraRig::fade_between(const SceneObject& tank, float dt) {
  RenderModule* render = RenderModule::of(world());
  if (!render) return;
  const Vec3 eye = transform().position(), at = tank.transform().position();
  const float step = dt * FadeRate;
  // Off the screen, nothing is faded for this camera: what it faded comes back.
  const bool seen = on_screen(*render);
  for (MeshRenderer* r : render->mesh_renderers) {
    const bool between =
        seen && stands_between(*r, eye, at) && &r->object() != &tank && !r->object().is_child_of(&tank);
    const float want = between ? FadeTo : 0.f;
    if (r->see_through == want) continue;
    r->see_through = r->see_through < want ? std::min(want, r->see_through + step) : std::max(want, r->see_through - step);
  }
}

bool CameraRig::stands_between(const MeshRenderer& r, const Vec3& eye, const Vec3& tank) const {
  const Mesh* mesh = r.mesh.get();
  if (!mesh || mesh->vertices.empty() || r.queue != 0) return false;
  const Transform& t = r.transform();
  const Vec3 s = t.lossy_scale();
  const float radius = mesh->bounds_radius * std::max({std::abs(s.x), std::abs(s.y), std::abs(s.z)});
  if (radius * 2 > MaxFadeSize) return false;
  // A cheap test on the bounding sphere first, against the line to the tank's top.
  const Vec3 top = tank + Vec3(0, PivotHeight, 0), center = t.transform_point(mesh->bounds_center);
  const Vec3 seg = top - eye;
  const float along = std::clamp(glm::dot(center - eye, seg) / std::max(glm::dot(seg, seg), 1e-6f), 0.f, 1.f);
  const Vec3 near = eye + seg * along - center;
  if (glm::dot(near, near) > (radius + PivotHeight) * (radius + PivotHeight)) return false;
  const Mat4 to_local = t.world_to_local();
  const Vec3 a = Vec3(to_local * Vec4(eye, 1));
  for (const Vec3& end : {tank + Vec3(0, 1, 0), top})
    if (segment_meets_box(a, Vec3(to_local * Vec4(end, 1)), mesh->bounds_min, mesh->bounds_max)) return true;
  return false;
}

}  // namespace tf
