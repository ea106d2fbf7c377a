/*
 * Turns a camera's transform and lens settings into view and projection matrices, and converts
 * between world points and screen pixels. Both conversions use the same matrices and the same
 * pixel rectangle, so they must change together. The camera registers with the render module while
 * active, and static lookups find the camera being drawn or the main one.
 */
#include "engine/render/camera.h"

#include <cmath>
#include <cstring>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/render_module.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/world.h"

namespace tf {

TF_COMPONENT_TYPE(Camera) {
  t.field("field_of_view", &Camera::field_of_view);
  t.field("near_clip", &Camera::near_clip);
  t.field("far_clip", &Camera::far_clip);
  t.field("viewport", &Camera::viewport);
  t.field("culling_mask", &Camera::culling_mask);
  t.field("depth", &Camera::depth);
  t.field("clear_color", &Camera::clear_color);
  t.field("use_sky_color", &Camera::use_sky_color);
  t.field("target", &Camera::target);
}

// Takes the first enabled camera on a tagged object that is not marked for destruction, without
// looking at depth. Returns null when there is none, so callers must check.
Camera* Camera::main(World& world) {
  Camera* found = nullptr;
  world.for_each_with_tag("MainCamera", [&](SceneObject& o) {
    for (auto& comp : o.components())
      if (auto* c = dynamic_cast<Camera*>(comp.get()); c && c->enabled() && !o.is_destroy_marked()) {
        found = c;
        return false;
      }
    return true;
  });
  return found;
}

Camera* Camera::current(World& world) {
  if (auto* m = RenderModule::of(world); m && m->drawing_camera) return m->drawing_camera;
  return main(world);
}

// The viewport holds fractions: x and y are the corner, z and w the size. On a 1920x1080 screen,
// (0.5, 0, 0.5, 1) gives 960x1080 pixels with its origin at (960, 0). The minimum of one pixel
// keeps aspect() and screen_point_to_ray() from dividing by zero.
Vec2 Camera::pixel_size() const {
  Vec2 full = target ? Vec2(target->width(), target->height())
                     : Vec2(world().screen().width, world().screen().height);
  Vec2 size{full.x * viewport.z, full.y * viewport.w};
  return {std::max(size.x, 1.f), std::max(size.y, 1.f)};
}

Vec2 Camera::pixel_origin() const {
  Vec2 full = target ? Vec2(target->width(), target->height())
                     : Vec2(world().screen().width, world().screen().height);
  return {full.x * viewport.x, full.y * viewport.y};
}

float Camera::aspect() const {
  Vec2 s = pixel_size();
  return s.x / s.y;
}

Mat4 Camera::view_matrix() const {
  // The view is the camera's own frame: x right, y up, z forward (scale ignored).
  const Transform& t = transform();
  const Vec3 p = t.position();
  const Quat q = t.rotation();
  // The same pose bit for bit gives the same matrix (a NaN never compares equal: worked out again).
  auto same = [](const auto& a, const auto& b) { return std::memcmp(&a, &b, sizeof a) == 0 && a == b; };
  if (view_known_ && same(p, view_position_) && same(q, view_rotation_)) return view_;
  Mat4 world = glm::translate(Mat4(1), p) * glm::mat4_cast(q);
  view_ = glm::inverse(world);
  view_position_ = p;
  view_rotation_ = q;
  view_known_ = true;
  return view_;
}

Mat4 Camera::projection_matrix() const {
  // The clamps keep the matrix invertible for odd settings: the angle stays below 180 degrees,
  // near above zero and far beyond near. A near of 0.3 with a far of 0 gives a far of 0.3003.
  float fov = glm::radians(clampf(field_of_view, 1, 179));
  float n = std::max(near_clip, 1e-4f);
  float f = std::max(far_clip, n * 1.001f);
  return glm::perspectiveLH_NO(fov, aspect(), n, f);
}

Vec3 Camera::world_to_screen_point(const Vec3& p) const {
  Vec4 view = view_matrix() * Vec4(p, 1);
  Vec4 clip = projection_matrix() * view;
  Vec2 size = pixel_size(), origin = pixel_origin();
  // Behind the camera the division flips the point; keep the sign of w so callers can test z.
  float w = std::abs(clip.w) < 1e-6f ? 1e-6f : clip.w;
  Vec2 ndc{clip.x / w, clip.y / w};
  // The z returned is the distance along the camera's forward axis, not a depth buffer value; it
  // is negative behind the camera. In the 960 pixel wide viewport starting at 960, a centred point
  // gets x = 1440.
  return {origin.x + (ndc.x * 0.5f + 0.5f) * size.x, origin.y + (ndc.y * 0.5f + 0.5f) * size.y, view.z};
}

Ray Camera::screen_point_to_ray(const Vec2& screen) const {
  Vec2 size = pixel_size(), origin = pixel_origin();
  Vec2 ndc{(screen.x - origin.x) / size.x * 2 - 1, (screen.y - origin.y) / size.y * 2 - 1};
  Mat4 inv = glm::inverse(projection_matrix() * view_matrix());
  // The projection maps depth to -1 at the near plane and 1 at the far plane, so these are the
  // pixel's two ends. The ray therefore starts on the near plane, not at the camera's position.
  Vec4 a = inv * Vec4(ndc, -1, 1);
  Vec4 b = inv * Vec4(ndc, 1, 1);
  Vec3 near_point = Vec3(a) / a.w;
  Vec3 far_point = Vec3(b) / b.w;
  Ray r;
  r.origin = near_point;
  r.direction = safe_normalize(far_point - near_point);
  return r;
}

void Camera::on_activate() {
  if (auto* m = RenderModule::of(world())) {
    RenderModule::add_to(m->cameras, this);
    registered_ = true;
  }
}

void Camera::on_deactivate() {
  if (!registered_) return;
  registered_ = false;
  if (auto* m = RenderModule::of(world())) {
    RenderModule::remove_from(m->cameras, this);
    // Without this, current() would go on returning a camera that is inactive or already
    // destroyed.
    if (m->drawing_camera == this) m->drawing_camera = nullptr;
  }
}

Camera::~Camera() { on_deactivate(); }

}  // namespace tf
