#include "engine/physics/mesh_collider.h"

#include <BulletCollision/CollisionShapes/btConvexHullShape.h>

#include <algorithm>
#include <atomic>
#include <future>
#include <mutex>

#include "engine/core/log.h"
#include "engine/physics/height_grid.h"
#include "engine/physics/mesh_tree.h"
#include "engine/physics/physics_internal.h"
#include "engine/physics/rigid_body.h"
#include "engine/scene/scene_object.h"

namespace tf {

namespace {

// A ground-sized mesh's shape being built on a worker thread, for the collider of that mesh and
// scale when the physics step first needs it.
struct AheadBuild {
  uint64_t hash = 0;
  Vec3 scale{1};
  std::future<ShapeData> shape;
};
constexpr size_t kAheadBuilds = 2;

std::mutex& ahead_mutex() {
  static std::mutex m;
  return m;
}

std::vector<AheadBuild>& ahead_builds() {
  static std::vector<AheadBuild> list;
  return list;
}

std::atomic<uint64_t> g_triangle_mesh_builds{0};

// The triangle-mesh shape over the packed vertices and indices already in `out`.
void assemble_triangle_mesh(ShapeData& out) {
  g_triangle_mesh_builds.fetch_add(1, std::memory_order_relaxed);
  btIndexedMesh part;
  part.m_numTriangles = int(out.ints.size() / 3);
  part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(out.ints.data());
  part.m_triangleIndexStride = 3 * sizeof(int);
  part.m_numVertices = int(out.floats.size() / 3);
  part.m_vertexBase = reinterpret_cast<const unsigned char*>(out.floats.data());
  part.m_vertexStride = 3 * sizeof(float);
  part.m_indexType = PHY_INTEGER;
  part.m_vertexType = PHY_FLOAT;
  // A height grid keeps its cells for rays beside the arrays.
  out.mesh = triangle_arrays(HeightGrid::recognise(out.floats, out.ints));
  out.mesh->addIndexedMesh(part, PHY_INTEGER);
  out.shape = build_mesh_shape(*out.mesh, MeshTreeBuilder::Ours);
}

}  // namespace

TF_COMPONENT_TYPE(MeshCollider) {
  t.inherit<Collider>();
  t.field("vertices", &MeshCollider::vertices);
  t.field("indices", &MeshCollider::indices);
  t.field("convex", &MeshCollider::convex);
}

void MeshCollider::build_shape(ShapeData& out, const Vec3& scale) const {
  out.local_center = center;
  if (vertices.empty()) return;
  // Moving triangle meshes are not supported by the solver: a body's mesh is its hull.
  bool hull = convex || object().get_component_in_parent<RigidBody>() != nullptr;
  bool triangles_ok = !indices.empty() && indices.size() % 3 == 0;
  for (int i : indices)
    if (i < 0 || static_cast<size_t>(i) >= vertices.size()) triangles_ok = false;
  if (!hull && !triangles_ok) {
    log_error("physics: mesh collider on '", object().path(), "' has bad triangle indices; using its hull");
    hull = true;
  }
  if (hull) {
    auto shape = std::make_unique<btConvexHullShape>();
    for (const Vec3& v : vertices) shape->addPoint(to_bt(v * scale), false);
    shape->recalcLocalAabb();
    shape->optimizeConvexHull();
    out.shape = std::move(shape);
    return;
  }
  copy_triangles(out.floats, out.ints, scale);
  assemble_triangle_mesh(out);
}

void MeshCollider::copy_triangles(std::vector<float>& floats, std::vector<int>& ints, const Vec3& scale) const {
  floats.reserve(vertices.size() * 3);
  for (const Vec3& v : vertices) {
    Vec3 s = v * scale;
    floats.insert(floats.end(), {s.x, s.y, s.z});
  }
  ints.assign(indices.begin(), indices.end());
}

void MeshCollider::build_shape_ahead() {
  // Hulls are quick to build; triggers and moving meshes keep to the physics step.
  if (convex || is_trigger || vertices.empty() || indices.empty() || indices.size() % 3 != 0) return;
  for (int i : indices)
    if (i < 0 || static_cast<size_t>(i) >= vertices.size()) return;
  if (object().get_component_in_parent<RigidBody>() != nullptr) return;
  Vec3 scale = object().transform().lossy_scale();
  // The last battle on this ground left its shape: the physics step takes that one.
  const uint64_t hash = shape_hash();
  if (has_spare_mesh(hash, scale)) return;
  ShapeData data;
  data.local_center = center;
  copy_triangles(data.floats, data.ints, scale);
  // The worker touches only its own copy of the mesh, never the scene.
  std::lock_guard lock(ahead_mutex());
  auto& list = ahead_builds();
  if (list.size() >= kAheadBuilds) list.erase(list.begin());
  list.push_back({hash, scale, std::async(std::launch::async, [d = std::move(data)]() mutable {
                    assemble_triangle_mesh(d);
                    return std::move(d);
                  })});
}

bool take_shape_built_ahead(uint64_t hash, const Vec3& scale, ShapeData& out) {
  std::future<ShapeData> result;
  {
    std::lock_guard lock(ahead_mutex());
    auto& list = ahead_builds();
    auto it = std::find_if(list.begin(), list.end(), [&](const AheadBuild& b) { return b.hash == hash && b.scale == scale; });
    if (it == list.end()) return false;
    result = std::move(it->shape);
    list.erase(it);
  }
  out = result.get();
  return out.shape != nullptr;
}

uint64_t triangle_mesh_builds() { return g_triangle_mesh_builds.load(std::memory_order_relaxed); }

uint64_t MeshCollider::shape_hash() const {
  uint64_t h = hash_floats(0x3E5Bull, &center.x, 3);
  for (const Vec3& v : vertices) h = hash_floats(h, &v.x, 3);
  for (int i : indices) h = (h ^ uint64_t(uint32_t(i))) * 0x100000001B3ull;
  return h ^ (convex ? 1 : 0);
}

}  // namespace tf
