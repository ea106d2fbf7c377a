/*
 * Makes a model part as a child object whose renderer points at shared meshes, and keeps a cache
 * of one material per colour for such parts.
 */
#include "engine/render/part_builder.h"

#include <map>
#include <mutex>
#include <tuple>

#include "engine/render/mesh_renderer.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/world.h"

namespace tf {

namespace {
// Beyond this a round part is drawn with its coarse shape; a few pixels cannot tell.
constexpr float kPartLodDistance = 45;
}  // namespace

MaterialPtr PartBuilder::solid(Color c) {
  static std::mutex mutex;
  static std::map<std::tuple<float, float, float, float>, MaterialPtr> cache;
  std::lock_guard lock(mutex);
  // A new colour gets a null entry, filled below under the lock. Changing a returned material
  // changes each part that uses it.
  auto& m = cache[{c.r, c.g, c.b, c.a}];
  if (!m) m = make_material(c);
  return m;
}

SceneObject* PartBuilder::part(SceneObject* parent, const std::string& name, const std::string& shape,
                               const Vec3& position, const Vec3& size, const MaterialPtr& material,
                               const Vec3& euler) {
  SceneObject* o = world_.create_object(name, parent);
  o->transform().set_local_position(position);
  o->transform().set_local_euler_angles(euler);
  o->transform().set_local_scale(size);
  auto* r = o->add_component<MeshRenderer>();
  r->mesh = shared_mesh(shape);
  r->lod_mesh = shared_mesh_low(shape);
  // Without a coarse mesh the distance stays 0, which means never switching.
  if (r->lod_mesh) r->lod_distance = kPartLodDistance;
  r->material = material;
  return o;
}

}  // namespace tf
