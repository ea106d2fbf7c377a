// Ray and sphere queries. Trigger colliders are skipped unless asked for (TriggerHits::Hit):
// the game's sight, aim and weapon rays must see through trigger volumes such as a soldier's
// detection zone, and explosion overlaps count solid parts only.
#include <algorithm>
#include <cmath>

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
