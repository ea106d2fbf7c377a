#include "engine/physics/mesh_collider.h"

#include <BulletCollision/CollisionShapes/btConvexHullShape.h>

#include "engine/core/log.h"
#include "engine/physics/mesh_tree.h"
#include "engine/physics/physics_internal.h"
#include "engine/physics/rigid_body.h"
#include "engine/scene/scene_object.h"

namespace tf {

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
  out.floats.reserve(vertices.size() * 3);
  for (const Vec3& v : vertices) {
    Vec3 s = v * scale;
    out.floats.insert(out.floats.end(), {s.x, s.y, s.z});
  }
  out.ints.assign(indices.begin(), indices.end());
  btIndexedMesh part;
  part.m_numTriangles = int(out.ints.size() / 3);
  part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(out.ints.data());
  part.m_triangleIndexStride = 3 * sizeof(int);
  part.m_numVertices = int(vertices.size());
  part.m_vertexBase = reinterpret_cast<const unsigned char*>(out.floats.data());
  part.m_vertexStride = 3 * sizeof(float);
  part.m_indexType = PHY_INTEGER;
  part.m_vertexType = PHY_FLOAT;
  out.mesh = std::make_unique<btTriangleIndexVertexArray>();
  out.mesh->addIndexedMesh(part, PHY_INTEGER);
  out.shape = build_mesh_shape(*out.mesh, MeshTreeBuilder::Ours);
}

uint64_t MeshCollider::shape_hash() const {
  uint64_t h = hash_floats(0x3E5Bull, &center.x, 3);
  for (const Vec3& v : vertices) h = hash_floats(h, &v.x, 3);
  for (int i : indices) h = (h ^ uint64_t(uint32_t(i))) * 0x100000001B3ull;
  return h ^ (convex ? 1 : 0);
}

}  // namespace tf
