// Ray and sphere queries. Trigger colliders are skipped unless asked for (TriggerHits::Hit):
// the game's sight, aim and weapon rays must see through trigger volumes such as a soldier's
// detection zone, and explosion overlaps count solid parts only.
#include <algorithm>
#include <cmath>

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_internal.h"
#include "engine/physics/physics_module.h"
#include "engine/physics/raycast.h"
#include "engine/scene/world.h"

namespace tf {

namespace {

// Rays longer than this are cut: Bullet loses precision on huge segments.
constexpr float kMaxRayLength = 100000.f;

bool hit_triggers(TriggerHits t) { return t == TriggerHits::Hit; }

bool accept(const Collider* c, uint32_t mask, bool triggers) {
  if (!c) return false;
  const Actor* a = c->impl().actor;
  if (a && a->trigger && !triggers) return false;
  return (mask >> c->impl().layer) & 1u;
}

bool actor_accepts(btBroadphaseProxy* proxy, uint32_t mask, bool triggers) {
  auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
  auto* a = static_cast<Actor*>(o->getUserPointer());
  if (!a) return false;
  if (a->trigger && !triggers) return false;
  return (a->layer_bits & mask) != 0;
}

struct RayCollector : btCollisionWorld::RayResultCallback {
  uint32_t mask = 0;
  bool triggers = false;
  bool first_only = false;
  float length = 0;
  std::vector<RaycastHit>* out = nullptr;

  bool needsCollision(btBroadphaseProxy* proxy) const override { return actor_accepts(proxy, mask, triggers); }

  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normal_in_world) override {
    auto* a = static_cast<const Actor*>(r.m_collisionObject->getUserPointer());
    int index = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    Collider* c = collider_of(a, index);
    if (!accept(c, mask, triggers)) return m_closestHitFraction;
    btVector3 n = normal_in_world ? r.m_hitNormalLocal
                                  : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    RaycastHit hit;
    hit.collider = c;
    hit.object = &c->object();
    hit.rigidbody = a ? a->body : nullptr;
    hit.distance = float(r.m_hitFraction) * length;
    hit.normal = safe_normalize(from_bt(n));
    if (first_only) {
      if (out->empty()) out->push_back(hit);
      else if (hit.distance < (*out)[0].distance) (*out)[0] = hit;
      m_closestHitFraction = r.m_hitFraction;
      m_collisionObject = r.m_collisionObject;
      return r.m_hitFraction;
    }
    // One hit per collider: its nearest.
    for (RaycastHit& h : *out) {
      if (h.collider != c) continue;
      if (hit.distance < h.distance) h = hit;
      return m_closestHitFraction;
    }
    out->push_back(hit);
    return m_closestHitFraction;
  }
};

struct OverlapCollector : btCollisionWorld::ContactResultCallback {
  uint32_t mask = 0;
  bool triggers = false;
  const btCollisionObject* probe = nullptr;
  std::vector<Collider*>* out = nullptr;

  bool needsCollision(btBroadphaseProxy* proxy) const override { return actor_accepts(proxy, mask, triggers); }

  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                           const btCollisionObjectWrapper* w1, int, int index1) override {
    if (cp.getDistance() > 0) return 0;
    bool first_is_probe = w0->getCollisionObject() == probe;
    const btCollisionObjectWrapper* w = first_is_probe ? w1 : w0;
    int index = first_is_probe ? index1 : index0;
    auto* c = static_cast<Collider*>(w->getCollisionShape()->getUserPointer());
    if (!c) c = collider_of(static_cast<const Actor*>(w->getCollisionObject()->getUserPointer()), index);
    if (!accept(c, mask, triggers)) return 0;
    if (std::find(out->begin(), out->end(), c) == out->end()) out->push_back(c);
    return 0;
  }
};

// The near part of a whole ray: the broadphase and the triangle trees are walked only up to
// `near_to`, but every collider met there is tested against the whole ray, with the very
// numbers the whole ray's own test uses. A collider's hit along the whole ray does not depend on
// how far the walk goes, so the first hit found here is the whole ray's first hit whenever it lies
// in the near part.
struct NearPartWalk : btBroadphaseRayCallback {
  btVector3 from, to, near_to;
  btTransform from_t, to_t;
  btCollisionWorld::RayResultCallback& result;

  NearPartWalk(const btVector3& f, const btVector3& t, const btVector3& n, btCollisionWorld::RayResultCallback& r)
      : from(f), to(t), near_to(n), result(r) {
    from_t.setIdentity();
    from_t.setOrigin(from);
    to_t.setIdentity();
    to_t.setOrigin(to);
    btVector3 d = (near_to - from).normalized();
    m_rayDirectionInverse[0] = d[0] == 0 ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / d[0];
    m_rayDirectionInverse[1] = d[1] == 0 ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / d[1];
    m_rayDirectionInverse[2] = d[2] == 0 ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / d[2];
    m_signs[0] = m_rayDirectionInverse[0] < 0;
    m_signs[1] = m_rayDirectionInverse[1] < 0;
    m_signs[2] = m_rayDirectionInverse[2] < 0;
    m_lambda_max = d.dot(near_to - from);
  }

  bool process(const btBroadphaseProxy* proxy) override {
    if (result.m_closestHitFraction == btScalar(0)) return false;
    auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
    if (!result.needsCollision(o->getBroadphaseHandle())) return true;
    const btCollisionShape* shape = o->getCollisionShape();
    if (shape->getShapeType() == TRIANGLE_MESH_SHAPE_PROXYTYPE)
      test_triangles(o, static_cast<const btBvhTriangleMeshShape*>(shape));
    else
      btCollisionWorld::rayTestSingle(from_t, to_t, o, shape, o->getWorldTransform(), result);
    return true;
  }

  // As the whole ray's triangle-mesh test, with the tree walk cut at the near end.
  struct TriangleHits : btTriangleRaycastCallback {
    btCollisionWorld::RayResultCallback* result;
    const btCollisionObject* object;
    btTransform pose;
    TriangleHits(const btVector3& f, const btVector3& t, btCollisionWorld::RayResultCallback* r,
                 const btCollisionObject* o, const btTransform& p)
        : btTriangleRaycastCallback(f, t, r->m_flags), result(r), object(o), pose(p) {}
    btScalar reportHit(const btVector3& normal_local, btScalar fraction, int part, int triangle) override {
      btCollisionWorld::LocalShapeInfo info;
      info.m_shapePart = part;
      info.m_triangleIndex = triangle;
      btVector3 normal_world = pose.getBasis() * normal_local;
      btCollisionWorld::LocalRayResult r(object, &info, normal_world, fraction);
      return result->addSingleResult(r, true);
    }
  };
  struct TriangleNodes : btNodeOverlapCallback {
    btStridingMeshInterface* mesh;
    btTriangleCallback* callback;
    void processNode(int part, int triangle_index) override {
      const unsigned char* vertices;
      int vertex_count, stride, index_stride, face_count;
      PHY_ScalarType type, index_type;
      const unsigned char* indices;
      mesh->getLockedReadOnlyVertexIndexBase(&vertices, vertex_count, type, stride, &indices, index_stride, face_count,
                                             index_type, part);
      const unsigned char* face = indices + triangle_index * index_stride;
      const btVector3& scale = mesh->getScaling();
      btVector3 triangle[3];
      for (int j = 2; j >= 0; --j) {
        int k = index_type == PHY_SHORT     ? int(reinterpret_cast<const unsigned short*>(face)[j])
                : index_type == PHY_INTEGER ? int(reinterpret_cast<const unsigned int*>(face)[j])
                                            : int(face[j]);
        if (type == PHY_FLOAT) {
          const float* v = reinterpret_cast<const float*>(vertices + k * stride);
          triangle[j] = btVector3(v[0] * scale.getX(), v[1] * scale.getY(), v[2] * scale.getZ());
        } else {
          const double* v = reinterpret_cast<const double*>(vertices + k * stride);
          triangle[j] = btVector3(btScalar(v[0]) * scale.getX(), btScalar(v[1]) * scale.getY(),
                                  btScalar(v[2]) * scale.getZ());
        }
      }
      callback->processTriangle(triangle, part, triangle_index);
      mesh->unLockReadOnlyVertexBase(part);
    }
  };
  void test_triangles(const btCollisionObject* o, const btBvhTriangleMeshShape* mesh) {
    const btTransform& pose = o->getWorldTransform();
    btTransform to_local = pose.inverse();
    btVector3 from_local = to_local * from, to_local_end = to_local * to, near_local = to_local * near_to;
    TriangleHits hits(from_local, to_local_end, &result, o, pose);
    hits.m_hitFraction = result.m_closestHitFraction;
    TriangleNodes nodes;
    nodes.mesh = const_cast<btBvhTriangleMeshShape*>(mesh)->getMeshInterface();
    nodes.callback = &hits;
    const_cast<btBvhTriangleMeshShape*>(mesh)->getOptimizedBvh()->reportRayOverlappingNodex(&nodes, from_local, near_local);
  }
};

bool ray_ok(const Ray& ray, float max_distance, Vec3& dir, float& length) {
  if (!is_finite(ray.origin) || !is_finite(ray.direction) || std::isnan(max_distance)) {
    log_error("physics: refused a ray with a NaN or infinite origin or direction");
    return false;
  }
  dir = safe_normalize(ray.direction);
  if (dir == Vec3(0) || !(max_distance > 0)) return false;
  length = std::min(max_distance, kMaxRayLength);
  return true;
}

}  // namespace

void PhysicsModule::raycast_all(const Ray& ray, float max_distance, uint32_t layer_mask, TriggerHits triggers,
                                std::vector<RaycastHit>& out) {
  out.clear();
  Vec3 dir;
  float length;
  if (!ray_ok(ray, max_distance, dir, length)) return;
  flush();
  RayCollector cb;
  cb.mask = layer_mask;
  cb.triggers = hit_triggers(triggers);
  cb.length = length;
  cb.out = &out;
  btVector3 from = to_bt(ray.origin), to = to_bt(ray.origin + dir * length);
  w_->world.rayTest(from, to, cb);
  for (RaycastHit& h : out) h.point = ray.origin + dir * h.distance;
  std::sort(out.begin(), out.end(), [](const RaycastHit& a, const RaycastHit& b) {
    return a.distance != b.distance ? a.distance < b.distance : a.collider->id() < b.collider->id();
  });
}

bool PhysicsModule::raycast(const Ray& ray, RaycastHit& hit, float max_distance, uint32_t layer_mask,
                            TriggerHits triggers) {
  Vec3 dir;
  float length;
  if (!ray_ok(ray, max_distance, dir, length)) return false;
  flush();
  // One reused list: sight rays cast every step, and a fresh vector would allocate each time.
  std::vector<RaycastHit>& one = first_hit_scratch_;
  one.clear();
  RayCollector cb;
  cb.mask = layer_mask;
  cb.triggers = hit_triggers(triggers);
  cb.first_only = true;
  cb.length = length;
  cb.out = &one;
  w_->world.rayTest(to_bt(ray.origin), to_bt(ray.origin + dir * length), cb);
  if (one.empty()) return false;
  hit = one[0];
  hit.point = ray.origin + dir * hit.distance;
  return true;
}

bool PhysicsModule::raycast_expecting(const Ray& ray, float expected_distance, RaycastHit& hit, uint32_t layer_mask,
                                      TriggerHits triggers) {
  Vec3 dir;
  float length;
  if (!ray_ok(ray, kInfinity, dir, length)) return false;
  // The near part ends a little past the expected hit.
  const float near = std::isfinite(expected_distance) ? std::max(expected_distance, 0.f) * 1.01f + 1.f : kInfinity;
  if (!near_part_first_ || !(near < length)) return raycast(ray, hit, kInfinity, layer_mask, triggers);
  flush();
  std::vector<RaycastHit>& one = first_hit_scratch_;
  one.clear();
  RayCollector cb;
  cb.mask = layer_mask;
  cb.triggers = hit_triggers(triggers);
  cb.first_only = true;
  cb.length = length;
  cb.out = &one;
  const btVector3 from = to_bt(ray.origin), to = to_bt(ray.origin + dir * length);
  NearPartWalk walk(from, to, to_bt(ray.origin + dir * near), cb);
  w_->broadphase.rayTest(from, walk.near_to, walk);
  if (one.empty()) return raycast(ray, hit, kInfinity, layer_mask, triggers);
  hit = one[0];
  hit.point = ray.origin + dir * hit.distance;
  return true;
}

void PhysicsModule::overlap_sphere(const Vec3& center, float radius, uint32_t layer_mask, TriggerHits triggers,
                                   std::vector<Collider*>& out) {
  out.clear();
  if (!is_finite(center) || !std::isfinite(radius)) {
    log_error("physics: refused a sphere query with a NaN or infinite centre or radius");
    return;
  }
  if (radius < 0) return;
  flush();
  btSphereShape sphere(std::max(radius, 1e-4f));
  btCollisionObject probe;
  probe.setCollisionShape(&sphere);
  probe.setWorldTransform(make_bt_transform(center, quat_identity()));
  OverlapCollector cb;
  cb.mask = layer_mask;
  cb.triggers = hit_triggers(triggers);
  cb.probe = &probe;
  cb.out = &out;
  w_->world.contactTest(&probe, cb);
  std::sort(out.begin(), out.end(), [](const Collider* a, const Collider* b) { return a->id() < b->id(); });
}

// ---- the free functions game code calls

bool raycast(World& world, const Ray& ray, RaycastHit& hit, float max_distance, uint32_t layer_mask,
             TriggerHits triggers) {
  auto* m = world.module<PhysicsModule>();
  return m && m->raycast(ray, hit, max_distance, layer_mask, triggers);
}

bool raycast_expecting(World& world, const Ray& ray, float expected_distance, RaycastHit& hit, uint32_t layer_mask,
                       TriggerHits triggers) {
  auto* m = world.module<PhysicsModule>();
  return m && m->raycast_expecting(ray, expected_distance, hit, layer_mask, triggers);
}

std::vector<RaycastHit> raycast_all(World& world, const Ray& ray, float max_distance, uint32_t layer_mask,
                                    TriggerHits triggers) {
  std::vector<RaycastHit> out;
  if (auto* m = world.module<PhysicsModule>()) m->raycast_all(ray, max_distance, layer_mask, triggers, out);
  return out;
}

std::vector<Collider*> overlap_sphere(World& world, const Vec3& center, float radius, uint32_t layer_mask,
                                      TriggerHits triggers) {
  std::vector<Collider*> out;
  if (auto* m = world.module<PhysicsModule>()) m->overlap_sphere(center, radius, layer_mask, triggers, out);
  return out;
}

}  // namespace tf
