// Declarations and registration of the simple render components (renderers and lights).
#include "engine/render/light.h"
#include "engine/render/line_renderer.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_module.h"
#include "engine/render/trail_renderer.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/world.h"

namespace tf {

namespace {

// Adds to / removes from one of the module's lists; a world without a render module keeps none.
template <typename T>
void enlist(T* self, std::vector<T*> RenderModule::*list, bool& registered) {
  // The flag is set only once the pointer is in a list, so delist() does nothing for a component
  // whose world had no render module.
  if (auto* m = RenderModule::of(self->world())) {
    RenderModule::add_to(m->*list, self);
    registered = true;
  }
}
template <typename T>
void delist(T* self, std::vector<T*> RenderModule::*list, bool& registered) {
  // Deactivation and destruction both come here; the flag lets the second call return at once.
  if (!registered) return;
  registered = false;
  // The module is looked up afresh, and if the world has none by now only the flag changes.
  if (auto* m = RenderModule::of(self->world())) RenderModule::remove_from(m->*list, self);
}

}  // namespace

TF_COMPONENT_TYPE(MeshRenderer) {
  t.field("mesh", &MeshRenderer::mesh);
  t.field("material", &MeshRenderer::material);
  t.field("tint", &MeshRenderer::tint);
  t.field("cast_shadows", &MeshRenderer::cast_shadows);
  t.field("lod_mesh", &MeshRenderer::lod_mesh);
  t.field("lod_distance", &MeshRenderer::lod_distance);
  t.field("queue", &MeshRenderer::queue);
}
void MeshRenderer::on_activate() { enlist(this, &RenderModule::mesh_renderers, registered_); }
void MeshRenderer::on_deactivate() { delist(this, &RenderModule::mesh_renderers, registered_); }
// The module's lists hold raw pointers, so a renderer destroyed while still listed must take
// itself out or leave a dangling entry.
MeshRenderer::~MeshRenderer() { delist(this, &RenderModule::mesh_renderers, registered_); }

TF_COMPONENT_TYPE(Light) {
  t.field("light_type", &Light::light_type);
  t.field("color", &Light::color);
  t.field("intensity", &Light::intensity);
  t.field("range", &Light::range);
  t.field("shadows", &Light::shadows);
}
void Light::on_activate() { enlist(this, &RenderModule::lights, registered_); }
void Light::on_deactivate() { delist(this, &RenderModule::lights, registered_); }
Light::~Light() { delist(this, &RenderModule::lights, registered_); }

TF_COMPONENT_TYPE(LineRenderer) {
  t.field("points", &LineRenderer::points);
  t.field("world_space", &LineRenderer::world_space);
  t.field("width", &LineRenderer::width);
  t.field("color", &LineRenderer::color);
  t.field("additive", &LineRenderer::additive);
}
std::vector<Vec3> LineRenderer::world_points() const {
  std::vector<Vec3> out;
  world_points(out);
  return out;
}
// Whatever `out` held is dropped, even when there are no points, but its capacity stays for the
// next call.
void LineRenderer::world_points(std::vector<Vec3>& out) const {
  out.clear();
  if (world_space) {
    out.assign(points.begin(), points.end());
    return;
  }
  for (const Vec3& p : points) out.push_back(transform().transform_point(p));
}
void LineRenderer::on_activate() { enlist(this, &RenderModule::line_renderers, registered_); }
void LineRenderer::on_deactivate() { delist(this, &RenderModule::line_renderers, registered_); }
LineRenderer::~LineRenderer() { delist(this, &RenderModule::line_renderers, registered_); }

TF_COMPONENT_TYPE(TrailRenderer) {
  t.field("time", &TrailRenderer::time);
  t.field("width", &TrailRenderer::width);
  t.field("min_distance", &TrailRenderer::min_distance);
  t.field("start_color", &TrailRenderer::start_color);
  t.field("end_color", &TrailRenderer::end_color);
  t.field("emitting", &TrailRenderer::emitting);
  t.field("additive", &TrailRenderer::additive);
  t.handler("Clear", &TrailRenderer::Clear);
}
// Points are appended in time order, so the oldest is at the front and the loop stops at the first
// one young enough. With `time` 0.5 and `now` 10, points born before 9.5 go. This relies on `now`
// not running backwards between calls.
void TrailRenderer::update(double now) {
  while (!points_.empty() && now - points_.front().born > time) points_.pop_front();
  // Old points have been dropped by now, so a trail that stops emitting still shrinks away.
  if (!emitting) return;
  Vec3 p = transform().position();
  // The empty test must come first, since back() needs an element. With min_distance 0.1 a move of
  // 0.04 adds nothing; distance is measured from the last stored point, so slow steps still add
  // up.
  if (points_.empty() || glm::length(p - points_.back().position) >= min_distance) points_.push_back(Point{p, now});
}
void TrailRenderer::on_activate() {
  // Points kept from an earlier activation would join the old place to the new one with a streak.
  points_.clear();
  enlist(this, &RenderModule::trail_renderers, registered_);
}
void TrailRenderer::on_deactivate() { delist(this, &RenderModule::trail_renderers, registered_); }
TrailRenderer::~TrailRenderer() { delist(this, &RenderModule::trail_renderers, registered_); }

}  // namespace tf
