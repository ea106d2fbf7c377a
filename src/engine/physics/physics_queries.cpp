// Ray and sphere queries. Trigger colliders are skipped unless asked for (TriggerHits::Hit):
// the game's sight, aim and weapon rays must see through trigger volumes such as a soldier's
// detection zone, and explosion overlaps count solid parts only.
#include <algorithm>
#include <array>
#include <cmath>
#if defined(__SSE2__)
#include <immintrin.h>
#endif

#include <BulletCollision/CollisionDispatch/SphereTriangleDetector.h>
#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>
#include <BulletCollision/CollisionShapes/btTriangleShape.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <BulletCollision/NarrowPhaseCollision/btSubSimplexConvexCast.h>
#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>
#include <LinearMath/btAabbUtil2.h>

#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/height_grid.h"
#include "engine/physics/physics_internal.h"
#include "engine/physics/physics_module.h"
#include "engine/physics/ray_triangle.h"
#include "engine/physics/raycast.h"
#include "engine/scene/world.h"

namespace tf {

namespace {

// Rays longer than this are cut.
constexpr float kMaxRayLength = 100000.f;

bool hit_triggers(TriggerHits t) { return t == TriggerHits::Hit; }

bool accept(const Collider* c, uint32_t mask, bool triggers) {
  if (!c) return false;
  const Actor* a = c->impl().actor;
  if (a && a->trigger && !triggers) return false;
  return (mask >> c->impl().layer) & 1u;
}

bool actor_accepts(const btBroadphaseProxy* proxy, uint32_t mask, bool triggers) {
  auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
  auto* a = static_cast<Actor*>(o->getUserPointer());
  if (!a) return false;
  if (a->trigger && !triggers) return false;
  return (a->layer_bits & mask) != 0;
}

// The grid of a ground whose own shape is a height-grid mesh.
const HeightGrid* ground_grid(const btCollisionObject& o) {
  const btCollisionShape* s = o.getCollisionShape();
  if (s->getShapeType() != TRIANGLE_MESH_SHAPE_PROXYTYPE) return nullptr;
  return height_grid_of(static_cast<const btBvhTriangleMeshShape*>(s)->getMeshInterface());
}

struct OverlapCollector : btCollisionWorld::ContactResultCallback {
  uint32_t mask = 0;
  bool triggers = false;
  const btCollisionObject* probe = nullptr;
  std::vector<Collider*>* out = nullptr;
  // Height-grid grounds the sphere's bounds meet, left to `sphere_touches_grid`: the library's
  // pass tests every triangle under the sphere, where one that touches answers the query.
  struct SetAside {
    const btCollisionObject* ground;
    const HeightGrid* grid;
  };
  bool set_grids_aside = false;
  mutable std::array<SetAside, 4> grids{};
  mutable int grid_count = 0;

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    if (!actor_accepts(proxy, mask, triggers)) return false;
    auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (!set_grids_aside || grid_count == int(grids.size())) return true;
    const HeightGrid* grid = ground_grid(*o);
    if (!grid) return true;
    grids[size_t(grid_count++)] = {o, grid};
    return false;
  }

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

// Whether a sphere probe touches a height-grid ground, decided as the library's contact query
// decides it: the triangles whose bounds meet the sphere's bounds in the ground's frame (worked
// out as the library works them out), each put to the same sphere-triangle test with the same
// inputs (the mesh's own vertices, both world poses, the contact threshold of a manifold between
// the two); a touch is a contact no deeper than zero. Every such triangle lies in a cell under
// the sphere's bounds, and one touch answers the query, so the cells are tested one by one until
// one touches. `triangle` is that triangle's index in the mesh.
bool sphere_touches_grid(btCollisionWorld& world, const btCollisionObject& probe, const btCollisionObject& ground,
                         const HeightGrid& grid, int& triangle) {
  btDispatcher* dispatcher = world.getDispatcher();
  btPersistentManifold* manifold = dispatcher->getNewManifold(&probe, &ground);
  const btScalar threshold = manifold->getContactBreakingThreshold();
  dispatcher->clearManifold(manifold);
  dispatcher->releaseManifold(manifold);

  struct Touch final : HeightGrid::TriangleVisitor, btDiscreteCollisionDetectorInterface::Result {
    btSphereShape* sphere = nullptr;
    btScalar threshold = 0;
    btVector3 lo, hi;  // the sphere's bounds in the ground's frame
    btDiscreteCollisionDetectorInterface::ClosestPointInput input;
    bool touched = false;
    int index = -1;

    void setShapeIdentifiersA(int, int) override {}
    void setShapeIdentifiersB(int, int) override {}
    void addContactPoint(const btVector3&, const btVector3&, btScalar depth) override {
      if (!(depth > 0)) touched = true;
    }
    bool visit(const float (&v)[9], int i) override {
      btVector3 corners[3] = {{v[0], v[1], v[2]}, {v[3], v[4], v[5]}, {v[6], v[7], v[8]}};
      if (!TestTriangleAgainstAabb2(corners, lo, hi)) return false;
      btTriangleShape shape(corners[0], corners[1], corners[2]);
      SphereTriangleDetector detector(sphere, &shape, threshold);
      detector.getClosestPoints(input, *this, nullptr, false);
      if (touched) index = i;
      return touched;
    }
  } touch;
  touch.sphere = static_cast<btSphereShape*>(const_cast<btCollisionShape*>(probe.getCollisionShape()));
  touch.threshold = threshold;
  touch.input.m_maximumDistanceSquared = btScalar(BT_LARGE_FLOAT);
  touch.input.m_transformA = probe.getWorldTransform();
  touch.input.m_transformB = ground.getWorldTransform();
  const btTransform in_ground = ground.getWorldTransform().inverse() * probe.getWorldTransform();
  touch.sphere->getAabb(in_ground, touch.lo, touch.hi);
  const btScalar margin = ground.getCollisionShape()->getMargin();
  touch.lo -= btVector3(margin, margin, margin);
  touch.hi += btVector3(margin, margin, margin);

  const double lo[3] = {touch.lo.x(), touch.lo.y(), touch.lo.z()};
  const double hi[3] = {touch.hi.x(), touch.hi.y(), touch.hi.z()};
  if (!grid.find_triangle(lo, hi, touch)) return false;
  triangle = touch.index;
  return true;
}

// ---- exact ray tests
//
// Every ray query walks the broadphase trees nearest node first and tests each collider it meets
// exactly: boxes, spheres and capsules analytically, triangle meshes and heightfields triangle by
// triangle, other convex shapes (hulls) by a convex cast over the short part of the ray inside
// the shape's bounds. A collider's hit is measured from the ray's origin and does not depend on
// how far the walk goes, so a query that looks at the near part first and one that walks the
// whole ray find the same first hit. Ties go to the lower collider id, then the lower triangle.

using ray::D3;

D3 d3(const btVector3& v) { return D3(v.x(), v.y(), v.z()); }
btVector3 bt3(const D3& v) { return btVector3(btScalar(v.x), btScalar(v.y), btScalar(v.z)); }

// A little past `x`: node and bounds tests are done in floats, so they keep a margin.
double reach_of(double x) { return x * (1 + 1e-5) + 1e-3; }

// The ray (origin, unit direction) in a pose's own frame.
void to_local(const btTransform& pose, const D3& o, const D3& d, D3& lo, D3& ld) {
  const btMatrix3x3& b = pose.getBasis();
  const D3 p = o - d3(pose.getOrigin());
  for (int j = 0; j < 3; ++j) {
    const D3 col(b[0][j], b[1][j], b[2][j]);
    lo[j] = glm::dot(col, p);
    ld[j] = glm::dot(col, d);
  }
}

D3 to_world_direction(const btTransform& pose, const D3& n) {
  const btMatrix3x3& b = pose.getBasis();
  return D3(glm::dot(d3(b[0]), n), glm::dot(d3(b[1]), n), glm::dot(d3(b[2]), n));
}

// Where a ray enters and leaves an axis-aligned box (t_in > t_out: it misses).
void slab(const D3& o, const D3& d, const D3& lo, const D3& hi, double& t_in, double& t_out, int* axis = nullptr) {
  t_in = -kInfinity;
  t_out = kInfinity;
  for (int i = 0; i < 3; ++i) {
    if (d[i] == 0) {
      if (o[i] < lo[i] || o[i] > hi[i]) {
        t_in = 1;
        t_out = 0;
        return;
      }
      continue;
    }
    const double inv = 1 / d[i];
    double a = (lo[i] - o[i]) * inv, b = (hi[i] - o[i]) * inv;
    if (a > b) std::swap(a, b);
    if (a > t_in) {
      t_in = a;
      if (axis) *axis = i;
    }
    t_out = std::min(t_out, b);
  }
}

struct ShapeHit {
  double t = 0;
  D3 normal{0};   // world space, unit, facing the ray
  int64_t key = 0;  // triangle, for ties inside one mesh
};

// A ray that starts inside a solid shape or on its surface (within this much) does not hit it:
// a tank's own rays along its sides pass its hull.
constexpr double kSurface = 1e-4;

// Entry into a box of half extents `h` centred at the local origin; none from inside.
bool hit_box(const D3& o, const D3& d, const D3& h, double& t, D3& n) {
  if (std::fabs(o.x) <= h.x + kSurface && std::fabs(o.y) <= h.y + kSurface && std::fabs(o.z) <= h.z + kSurface)
    return false;
  int axis = -1;
  double t_in, t_out;
  slab(o, d, -h, h, t_in, t_out, &axis);
  if (axis < 0 || t_in > t_out || t_in < 0) return false;
  t = t_in;
  n = D3(0);
  n[axis] = d[axis] > 0 ? -1 : 1;
  return true;
}

// Entry into a sphere; none from inside.
bool hit_sphere(const D3& o, const D3& d, const D3& c, double r, double& t, D3& n) {
  const D3 m = o - c;
  const double b = glm::dot(m, d);
  if (glm::dot(m, m) <= (r + kSurface) * (r + kSurface) || b > 0) return false;  // inside, or moving away
  const D3 closest = m - d * b;       // the ray's nearest approach, for a stable root
  const double disc = r * r - glm::dot(closest, closest);
  if (disc < 0) return false;
  t = std::max(-b - std::sqrt(disc), 0.0);
  n = (m + d * t) / r;
  return true;
}

// Entry into a capsule along `axis` (half height `h` of the part between the caps); none from inside.
bool hit_capsule(const D3& o, const D3& d, int axis, double h, double r, double& t, D3& n) {
  D3 a(0), b(0);
  a[axis] = -h;
  b[axis] = h;
  const double along = std::clamp(o[axis], -h, h);
  D3 nearest(0);
  nearest[axis] = along;
  if (glm::dot(o - nearest, o - nearest) <= (r + kSurface) * (r + kSurface)) return false;
  bool found = false;
  D3 o2 = o, d2 = d;
  o2[axis] = 0;
  d2[axis] = 0;
  const double qa = glm::dot(d2, d2);
  if (qa > 1e-12) {
    const double qb = glm::dot(o2, d2), qc = glm::dot(o2, o2) - r * r;
    const double disc = qb * qb - qa * qc;
    if (disc >= 0) {
      const double tc = (-qb - std::sqrt(disc)) / qa;
      const double y = o[axis] + d[axis] * tc;
      if (tc >= 0 && y >= -h && y <= h) {
        t = tc;
        n = (o2 + d2 * tc) / r;
        found = true;
      }
    }
  }
  for (const D3& c : {a, b}) {
    double ts;
    D3 ns;
    if (hit_sphere(o, d, c, r, ts, ns) && (!found || ts < t)) {
      t = ts;
      n = ns;
      found = true;
    }
  }
  return found;
}

using ray::TriangleTest;

struct MeshNodes : btNodeOverlapCallback {
  const btStridingMeshInterface* mesh = nullptr;
  TriangleTest* test = nullptr;
  void processNode(int part, int triangle_index) override {
    const unsigned char* vertices;
    int vertex_count, stride, index_stride, face_count;
    PHY_ScalarType type, index_type;
    const unsigned char* indices;
    mesh->getLockedReadOnlyVertexIndexBase(&vertices, vertex_count, type, stride, &indices, index_stride,
                                           face_count, index_type, part);
    const unsigned char* face = indices + triangle_index * index_stride;
    const btVector3& scale = mesh->getScaling();
    D3 v[3];
    for (int j = 0; j < 3; ++j) {
      const int k = index_type == PHY_SHORT     ? int(reinterpret_cast<const unsigned short*>(face)[j])
                    : index_type == PHY_INTEGER ? int(reinterpret_cast<const unsigned int*>(face)[j])
                                                : int(face[j]);
      if (type == PHY_FLOAT) {
        const float* p = reinterpret_cast<const float*>(vertices + k * stride);
        v[j] = D3(p[0] * scale.getX(), p[1] * scale.getY(), p[2] * scale.getZ());
      } else {
        const double* p = reinterpret_cast<const double*>(vertices + k * stride);
        v[j] = D3(p[0] * scale.getX(), p[1] * scale.getY(), p[2] * scale.getZ());
      }
    }
    mesh->unLockReadOnlyVertexBase(part);
    test->test(v[0], v[1], v[2], (int64_t(part) << 32) | int64_t(uint32_t(triangle_index)));
  }
};

struct TriangleFeed : btTriangleCallback {
  TriangleTest* test = nullptr;
  void processTriangle(btVector3* triangle, int part, int triangle_index) override {
    test->test(d3(triangle[0]), d3(triangle[1]), d3(triangle[2]),
               (int64_t(part) << 32) | int64_t(uint32_t(triangle_index)));
  }
};

// Concave shapes: the triangles of the part of the ray inside the shape's bounds and no farther
// than `reach`. A mesh laid out as a height grid walks its cells instead of its tree (`grids`).
bool hit_concave(const btConcaveShape* s, const btTransform& pose, const D3& o, const D3& d, double reach,
                 bool grids, ShapeHit& hit) {
  TriangleTest test;
  to_local(pose, o, d, test.o, test.d);
  const bool tree = s->getShapeType() == TRIANGLE_MESH_SHAPE_PROXYTYPE;
  if (const HeightGrid* grid =
          grids && tree ? height_grid_of(static_cast<const btBvhTriangleMeshShape*>(s)->getMeshInterface()) : nullptr) {
    grid->walk(0, reach, test);  // it keeps to its own bounds
  } else {
    btVector3 lo, hi;
    s->getAabb(btTransform::getIdentity(), lo, hi);
    double t_in, t_out;
    slab(test.o, test.d, d3(lo), d3(hi), t_in, t_out);
    t_in = std::max(t_in - 1e-3, 0.0);
    t_out = std::min(reach_of(t_out), reach);
    if (!(t_in <= t_out)) return false;
    const btVector3 from = bt3(test.o + test.d * t_in), to = bt3(test.o + test.d * t_out);
    if (tree) {
      auto* mesh = const_cast<btBvhTriangleMeshShape*>(static_cast<const btBvhTriangleMeshShape*>(s));
      MeshNodes nodes;
      nodes.mesh = mesh->getMeshInterface();
      nodes.test = &test;
      mesh->getOptimizedBvh()->reportRayOverlappingNodex(&nodes, from, to);
    } else if (s->getShapeType() == TERRAIN_SHAPE_PROXYTYPE) {
      TriangleFeed feed;
      feed.test = &test;
      static_cast<const btHeightfieldTerrainShape*>(s)->performRaycast(&feed, from, to);
    } else {
      TriangleFeed feed;
      feed.test = &test;
      btVector3 a = from, b = from;
      a.setMin(to);
      b.setMax(to);
      s->processAllTriangles(&feed, a - btVector3(1e-3f, 1e-3f, 1e-3f), b + btVector3(1e-3f, 1e-3f, 1e-3f));
    }
  }
  if (!test.found) return false;
  hit.t = test.t;
  hit.normal = glm::normalize(to_world_direction(pose, test.n));
  hit.key = test.key;
  return true;
}

// Other convex shapes: a convex cast over the part of the ray inside the shape's bounds (its
// length, and so the cast's precision, fixed by the shape alone).
bool hit_convex_cast(const btConvexShape* s, const btTransform& pose, const D3& o, const D3& d, ShapeHit& hit) {
  btVector3 lo, hi;
  s->getAabb(pose, lo, hi);
  double t_in, t_out;
  slab(o, d, d3(lo), d3(hi), t_in, t_out);
  t_in = std::max(t_in - 1e-3, 0.0);
  t_out = reach_of(t_out);
  if (!(t_in <= t_out)) return false;
  btTransform from(btQuaternion::getIdentity(), bt3(o + d * t_in)), to(btQuaternion::getIdentity(), bt3(o + d * t_out));
  btSphereShape point(0);
  point.setMargin(0);
  btVoronoiSimplexSolver simplex;
  btSubsimplexConvexCast cast(&point, s, &simplex);
  btConvexCast::CastResult r;
  r.m_fraction = btScalar(1.0001);
  if (!cast.calcTimeOfImpact(from, to, pose, pose, r) || !(r.m_normal.length2() > btScalar(0.0001))) return false;
  if (!(r.m_fraction <= 1)) return false;
  hit.t = t_in + double(r.m_fraction) * (t_out - t_in);
  hit.normal = glm::normalize(d3(r.m_normal));
  if (glm::dot(hit.normal, d) > 0) hit.normal = -hit.normal;
  return true;
}

// The ray's entry into one (non-compound) shape at `pose`. Meshes look no farther than `reach`;
// convex shapes report their entry wherever it lies.
bool hit_shape(const btCollisionShape* s, const btTransform& pose, const D3& o, const D3& d, double reach,
               bool grids, ShapeHit& hit) {
  hit.key = 0;
  switch (s->getShapeType()) {
    case BOX_SHAPE_PROXYTYPE: {
      D3 lo(0), ld(0), n(0);
      to_local(pose, o, d, lo, ld);
      const D3 h = d3(static_cast<const btBoxShape*>(s)->getHalfExtentsWithMargin());
      if (!hit_box(lo, ld, h, hit.t, n)) return false;
      hit.normal = to_world_direction(pose, n);
      return true;
    }
    case SPHERE_SHAPE_PROXYTYPE: {
      D3 n(0);
      const double r = static_cast<const btSphereShape*>(s)->getRadius();
      if (!hit_sphere(o, d, d3(pose.getOrigin()), r, hit.t, n)) return false;
      hit.normal = n;
      return true;
    }
    case CAPSULE_SHAPE_PROXYTYPE: {
      auto* c = static_cast<const btCapsuleShape*>(s);
      D3 lo(0), ld(0), n(0);
      to_local(pose, o, d, lo, ld);
      if (!hit_capsule(lo, ld, c->getUpAxis(), c->getHalfHeight(), c->getRadius(), hit.t, n)) return false;
      hit.normal = to_world_direction(pose, n);
      return true;
    }
    default:
      break;
  }
  if (s->isConcave()) return hit_concave(static_cast<const btConcaveShape*>(s), pose, o, d, reach, grids, hit);
  if (s->isConvex()) return hit_convex_cast(static_cast<const btConvexShape*>(s), pose, o, d, hit);
  return false;
}

// A candidate first hit; `before` orders them (nearer, then lower collider id, then triangle).
struct Candidate {
  Collider* collider = nullptr;
  const Actor* actor = nullptr;
  ShapeHit hit;
};

bool before(const Candidate& a, const Candidate& b) {
  if (!b.collider) return true;
  if (a.hit.t != b.hit.t) return a.hit.t < b.hit.t;
  if (a.collider != b.collider) return a.collider->id() < b.collider->id();
  return a.hit.key < b.hit.key;
}

#if defined(__SSE2__)
// Keeps the boxes whose bit is set, with their entries from `in` and their indices from `first`
// on (boxes past `n` only pad the last block).
void keep_entered(int bits, const float* in, size_t first, size_t n, std::vector<RayWalkLists::Entered>& out) {
  for (; bits; bits &= bits - 1) {
    const int lane = __builtin_ctz(unsigned(bits));
    const size_t index = first + size_t(lane);
    if (index < n) out.push_back({in[lane], uint32_t(index)});
  }
}
#endif

#if defined(__SSE2__) && (defined(__x86_64__) || defined(__i386__))
#define TF_WIDE_BOXES 1
// Whether the processor (and the system) has the eight-lane registers.
bool wide_boxes_usable() {
  static const bool usable = __builtin_cpu_supports("avx");
  return usable;
}

// The entries of blocks [0, 2 * pairs), eight boxes at a time: lane by lane the same operations
// as four at a time (enter_boxes), so the same numbers, and the same boxes kept in the same order.
[[gnu::target("avx")]] void enter_box_pairs(const RayWalkLists::BoxBlock* blocks, size_t pairs, const float* of,
                                            const float* inv, float cut, size_t n,
                                            std::vector<RayWalkLists::Entered>& out) {
  const __m256 ox = _mm256_set1_ps(of[0]), oy = _mm256_set1_ps(of[1]), oz = _mm256_set1_ps(of[2]);
  const __m256 ix = _mm256_set1_ps(inv[0]), iy = _mm256_set1_ps(inv[1]), iz = _mm256_set1_ps(inv[2]);
  const __m256 grow = _mm256_set1_ps(1 + 1e-5f), pad = _mm256_set1_ps(1e-3f), limit = _mm256_set1_ps(cut);
#define TF_PAIR(field, axis) \
  _mm256_insertf128_ps(_mm256_castps128_ps256(_mm_load_ps(b0.field[axis])), _mm_load_ps(b1.field[axis]), 1)
  for (size_t p = 0; p < pairs; ++p) {
    const RayWalkLists::BoxBlock &b0 = blocks[2 * p], &b1 = blocks[2 * p + 1];
    const __m256 lx = _mm256_mul_ps(_mm256_sub_ps(TF_PAIR(lo, 0), ox), ix);
    const __m256 hx = _mm256_mul_ps(_mm256_sub_ps(TF_PAIR(hi, 0), ox), ix);
    const __m256 ly = _mm256_mul_ps(_mm256_sub_ps(TF_PAIR(lo, 1), oy), iy);
    const __m256 hy = _mm256_mul_ps(_mm256_sub_ps(TF_PAIR(hi, 1), oy), iy);
    const __m256 lz = _mm256_mul_ps(_mm256_sub_ps(TF_PAIR(lo, 2), oz), iz);
    const __m256 hz = _mm256_mul_ps(_mm256_sub_ps(TF_PAIR(hi, 2), oz), iz);
    const __m256 t_in = _mm256_max_ps(
        _mm256_max_ps(_mm256_max_ps(_mm256_min_ps(lx, hx), _mm256_min_ps(ly, hy)), _mm256_min_ps(lz, hz)),
        _mm256_setzero_ps());
    const __m256 t_out = _mm256_min_ps(_mm256_min_ps(_mm256_max_ps(lx, hx), _mm256_max_ps(ly, hy)), _mm256_max_ps(lz, hz));
    const __m256 ok = _mm256_and_ps(_mm256_cmp_ps(t_in, _mm256_add_ps(_mm256_mul_ps(t_out, grow), pad), _CMP_LE_OS),
                                    _mm256_cmp_ps(t_in, limit, _CMP_LE_OS));
    int bits = _mm256_movemask_ps(ok);
    if (!bits) continue;
    alignas(32) float in[8];
    _mm256_store_ps(in, t_in);
    keep_entered(bits, in, p * 8, n, out);
  }
#undef TF_PAIR
}
#endif

// One walk of the broadphase trees along a ray, nearest node first.
class RayWalk {
 public:
  RayWalk(PhysicsWorld& w, const Vec3& origin, const Vec3& dir, double length, uint32_t mask, bool triggers)
      : w_(w), o_(origin), d_(dir), length_(length), mask_(mask), triggers_(triggers) {
    for (int i = 0; i < 3; ++i) {
      of_[i] = origin[i];
      // A zero component becomes a tiny one: the node tests stay free of 0 * infinity.
      const float c = dir[i] == 0 ? 1e-30f : dir[i];
      inv_[i] = 1.f / c;
    }
#if defined(__SSE2__)
    o4_ = _mm_setr_ps(of_[0], of_[1], of_[2], 0);
    inv4_ = _mm_setr_ps(inv_[0], inv_[1], inv_[2], 0);
#endif
  }

  // Every collider whose entry lies within `limit` (and the length) and no farther than the
  // sink's bound is tested and reported; convex leaves entered within `tested_to` are skipped
  // (an earlier walk tested them). Triangle shapes are tested last, when the bound is tightest.
  template <typename Sink>
  void walk(double limit, double tested_to, Sink& sink) {
    if (w_.rays.box_list) {
      walk_boxes(limit, tested_to, sink);
      return;
    }
    auto& stack = w_.rays.stack;
    auto& later = w_.rays.later;
    stack.clear();
    later.clear();
    const double far = std::min(limit, length_);
    // The farthest entry worth a look; it shrinks only when the sink takes a hit.
    auto cutoff = [&] { return reach_of(std::min(far, sink.bound())); };
    double cut = cutoff();
    const double skip = tested_to < 0 ? -1.0 : reach_of(tested_to);
    for (btDbvt* tree : {&w_.broadphase.m_sets[1], &w_.broadphase.m_sets[0]}) {
      if (!tree->m_root) continue;
      const float e = entry(tree->m_root->volume);
      if (e <= cut) stack.push_back({tree->m_root, e});
    }
    while (!stack.empty()) {
      const NodeEntry top = stack.back();
      stack.pop_back();
      if (top.entry > cut) continue;
      const btDbvtNode* node = top.node;
      if (node->isleaf()) {
        auto* proxy = static_cast<btBroadphaseProxy*>(node->data);
        if (!actor_accepts(proxy, mask_, triggers_)) continue;
        auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (object->getCollisionShape()->isConcave()) {
          later.push_back({object, top.entry});
        } else if (!(top.entry <= skip)) {
          test_object(object, sink, kInfinity);
          cut = cutoff();
        }
        continue;
      }
      const float e0 = entry(node->childs[0]->volume), e1 = entry(node->childs[1]->volume);
      const bool first_is_0 = e0 <= e1;
      const NodeEntry near_child{node->childs[first_is_0 ? 0 : 1], first_is_0 ? e0 : e1};
      const NodeEntry far_child{node->childs[first_is_0 ? 1 : 0], first_is_0 ? e1 : e0};
      if (far_child.entry <= cut) stack.push_back(far_child);
      if (near_child.entry <= cut) stack.push_back(near_child);
    }
    for (const RayWalkLists::Later& l : later) {
      if (l.entry > cut) continue;
      test_object(l.object, sink, cut);
      cut = cutoff();
    }
  }

  double length() const { return length_; }

 private:
  using NodeEntry = RayWalkLists::Node;

  // The same as the tree walk, over the list of every collider's broadphase box: the boxes the
  // ray enters within the cutoff, nearest first, convex shapes as they come and triangle shapes
  // last. Each box's entry is the number the tree walk gets for its leaf, and a leaf the tree
  // walk reaches is one whose own entry passes (a node's box holds its children's, so its entry
  // is no later), so the same colliders are tested.
  template <typename Sink>
  void walk_boxes(double limit, double tested_to, Sink& sink) {
    RayWalkLists& r = w_.rays;
    if (r.boxes_version != w_.world.version) list_boxes(w_, r);
    auto& entered = r.entered;
    entered.clear();
    const double far = std::min(limit, length_);
    auto cutoff = [&] { return reach_of(std::min(far, sink.bound())); };
    double cut = cutoff();
    const double skip = tested_to < 0 ? -1.0 : reach_of(tested_to);
    enter_boxes(r, float(cut), entered);
    std::sort(entered.begin(), entered.end(), [](const RayWalkLists::Entered& a, const RayWalkLists::Entered& b) {
      return a.entry != b.entry ? a.entry < b.entry : a.index < b.index;
    });
    size_t concave = 0;
    for (RayWalkLists::Entered& e : entered) {
      if (e.entry > cut) break;
      const btCollisionObject* object = r.box_objects[e.index];
      if (!actor_accepts(object->getBroadphaseHandle(), mask_, triggers_)) continue;
      if (object->getCollisionShape()->isConcave()) {
        entered[concave++] = e;  // behind the ones looked at already
      } else if (!(e.entry <= skip)) {
        test_object(object, sink, kInfinity);
        cut = cutoff();
      }
    }
    for (size_t i = 0; i < concave; ++i) {
      if (entered[i].entry > cut) continue;
      test_object(r.box_objects[entered[i].index], sink, cut);
      cut = cutoff();
    }
  }

  // An object's box in the broadphase tree (objects without one are left out of the list).
  static const btDbvtVolume& leaf_box(const btCollisionObject* o) {
    return static_cast<const btDbvtProxy*>(o->getBroadphaseHandle())->leaf->volume;
  }

  // Every collision object's leaf box, four to a block (a short last block repeats its last box).
  static void list_boxes(PhysicsWorld& w, RayWalkLists& r) {
    r.boxes_version = w.world.version;
    r.box_objects.clear();
    const btCollisionObjectArray& objects = w.world.getCollisionObjectArray();
    for (int i = 0; i < objects.size(); ++i) {
      auto* proxy = static_cast<const btDbvtProxy*>(objects[i]->getBroadphaseHandle());
      if (proxy && proxy->leaf) r.box_objects.push_back(objects[i]);
    }
    const size_t n = r.box_objects.size();
    r.boxes.resize((n + 3) / 4);
    for (size_t i = 0; i < r.boxes.size() * 4; ++i) {
      const btDbvtVolume& v = leaf_box(r.box_objects[std::min(i, n - 1)]);
      RayWalkLists::BoxBlock& b = r.boxes[i / 4];
      for (int a = 0; a < 3; ++a) {
        b.lo[a][i % 4] = v.Mins()[a];
        b.hi[a][i % 4] = v.Maxs()[a];
      }
    }
  }

  // The boxes whose entry is no farther than `cut`, with their entries.
  void enter_boxes(const RayWalkLists& r, float cut, std::vector<RayWalkLists::Entered>& out) const {
    const size_t n = r.box_objects.size();
#if defined(__SSE2__)
    // Lane by lane the numbers of entry(): the same products, the lesser and greater of each
    // axis, the farthest way in (never before 0) and the nearest way out.
    const __m128 ox = _mm_set1_ps(of_[0]), oy = _mm_set1_ps(of_[1]), oz = _mm_set1_ps(of_[2]);
    const __m128 ix = _mm_set1_ps(inv_[0]), iy = _mm_set1_ps(inv_[1]), iz = _mm_set1_ps(inv_[2]);
    const __m128 grow = _mm_set1_ps(1 + 1e-5f), pad = _mm_set1_ps(1e-3f), limit = _mm_set1_ps(cut);
    size_t k = 0;
#if defined(TF_WIDE_BOXES)
    if (r.wide_boxes && wide_boxes_usable()) {
      const size_t pairs = r.boxes.size() / 2;
      enter_box_pairs(r.boxes.data(), pairs, of_, inv_, cut, n, out);
      k = 2 * pairs;
    }
#endif
    for (; k < r.boxes.size(); ++k) {
      const RayWalkLists::BoxBlock& b = r.boxes[k];
      const __m128 lx = _mm_mul_ps(_mm_sub_ps(_mm_load_ps(b.lo[0]), ox), ix);
      const __m128 hx = _mm_mul_ps(_mm_sub_ps(_mm_load_ps(b.hi[0]), ox), ix);
      const __m128 ly = _mm_mul_ps(_mm_sub_ps(_mm_load_ps(b.lo[1]), oy), iy);
      const __m128 hy = _mm_mul_ps(_mm_sub_ps(_mm_load_ps(b.hi[1]), oy), iy);
      const __m128 lz = _mm_mul_ps(_mm_sub_ps(_mm_load_ps(b.lo[2]), oz), iz);
      const __m128 hz = _mm_mul_ps(_mm_sub_ps(_mm_load_ps(b.hi[2]), oz), iz);
      const __m128 t_in = _mm_max_ps(_mm_max_ps(_mm_max_ps(_mm_min_ps(lx, hx), _mm_min_ps(ly, hy)), _mm_min_ps(lz, hz)),
                                     _mm_setzero_ps());
      const __m128 t_out = _mm_min_ps(_mm_min_ps(_mm_max_ps(lx, hx), _mm_max_ps(ly, hy)), _mm_max_ps(lz, hz));
      const __m128 ok = _mm_and_ps(_mm_cmple_ps(t_in, _mm_add_ps(_mm_mul_ps(t_out, grow), pad)), _mm_cmple_ps(t_in, limit));
      int bits = _mm_movemask_ps(ok);
      if (!bits) continue;
      alignas(16) float in[4];
      _mm_store_ps(in, t_in);
      keep_entered(bits, in, k * 4, n, out);
    }
#else
    for (size_t i = 0; i < n; ++i) {
      const float e = entry(leaf_box(r.box_objects[i]));
      if (e <= cut) out.push_back({e, uint32_t(i)});
    }
#endif
  }

  // Where the ray enters a node's box, or infinity when it misses.
  float entry(const btDbvtVolume& v) const {
#if defined(__SSE2__)
    // The three axes at once: the same products as one axis at a time, never NaN (finite bounds
    // times finite inverses), so their lesser and greater are the numbers a swap gives.
    const __m128 lo = _mm_mul_ps(_mm_sub_ps(_mm_loadu_ps(static_cast<const btScalar*>(v.Mins())), o4_), inv4_);
    const __m128 hi = _mm_mul_ps(_mm_sub_ps(_mm_loadu_ps(static_cast<const btScalar*>(v.Maxs())), o4_), inv4_);
    // The fourth lane holds no axis: 0 on the way in, infinity on the way out.
    const __m128 xyz = _mm_castsi128_ps(_mm_setr_epi32(-1, -1, -1, 0));
    __m128 a = _mm_and_ps(_mm_min_ps(lo, hi), xyz);
    __m128 b = _mm_or_ps(_mm_and_ps(_mm_max_ps(lo, hi), xyz), _mm_andnot_ps(xyz, _mm_set1_ps(kInfinity)));
    a = _mm_max_ps(a, _mm_shuffle_ps(a, a, _MM_SHUFFLE(2, 3, 0, 1)));
    a = _mm_max_ps(a, _mm_shuffle_ps(a, a, _MM_SHUFFLE(1, 0, 3, 2)));
    b = _mm_min_ps(b, _mm_shuffle_ps(b, b, _MM_SHUFFLE(2, 3, 0, 1)));
    b = _mm_min_ps(b, _mm_shuffle_ps(b, b, _MM_SHUFFLE(1, 0, 3, 2)));
    const float t_in = _mm_cvtss_f32(a), t_out = _mm_cvtss_f32(b);
#else
    float t_in = 0, t_out = kInfinity;
    for (int i = 0; i < 3; ++i) {
      float a = (v.Mins()[i] - of_[i]) * inv_[i], b = (v.Maxs()[i] - of_[i]) * inv_[i];
      if (a > b) std::swap(a, b);
      t_in = std::max(t_in, a);
      t_out = std::min(t_out, b);
    }
#endif
    // The float slab test keeps a small margin on the far side.
    return t_in <= t_out * (1 + 1e-5f) + 1e-3f ? t_in : kInfinity;
  }

  template <typename Sink>
  void test_object(const btCollisionObject* object, Sink& sink, double reach) {
    auto* a = static_cast<const Actor*>(object->getUserPointer());
    const btCollisionShape* shape = object->getCollisionShape();
    const btTransform& pose = object->getWorldTransform();
    Candidate c;
    c.actor = a;
    if (shape->getShapeType() == COMPOUND_SHAPE_PROXYTYPE) {
      auto* compound = static_cast<const btCompoundShape*>(shape);
      for (int i = 0; i < compound->getNumChildShapes(); ++i) {
        const btCollisionShape* child = compound->getChildShape(i);
        auto* collider = static_cast<Collider*>(child->getUserPointer());
        if (!accept(collider, mask_, triggers_)) continue;
        if (!hit_shape(child, pose * compound->getChildTransform(i), o_, d_, reach, w_.rays.height_grids, c.hit)) continue;
        c.collider = collider;
        if (c.hit.t <= length_) sink.report(c);
      }
      return;
    }
    Collider* collider = collider_of(a, -1);
    if (!accept(collider, mask_, triggers_)) return;
    if (!hit_shape(shape, pose, o_, d_, reach, w_.rays.height_grids, c.hit)) return;
    c.collider = collider;
    if (c.hit.t <= length_) sink.report(c);
  }

  PhysicsWorld& w_;
  D3 o_, d_;
  float of_[3], inv_[3];
#if defined(__SSE2__)
  __m128 o4_, inv4_;
#endif
  double length_;
  uint32_t mask_;
  bool triggers_;
};

// Keeps the first hit.
struct FirstHitSink {
  Candidate best;
  double bound() const { return best.collider ? best.hit.t : kInfinity; }
  void report(const Candidate& c) {
    if (before(c, best)) best = c;
  }
};

RaycastHit to_hit(const Candidate& c, const Vec3& origin, const Vec3& dir) {
  RaycastHit hit;
  hit.collider = c.collider;
  hit.object = &c.collider->object();
  hit.rigidbody = c.actor ? c.actor->body : nullptr;
  hit.distance = float(c.hit.t);
  hit.point = origin + dir * hit.distance;
  hit.normal = safe_normalize(Vec3(float(c.hit.normal.x), float(c.hit.normal.y), float(c.hit.normal.z)));
  return hit;
}

// Keeps every collider's hit, in the caller's list.
struct AllHitsSink {
  std::vector<RaycastHit>* out;
  Vec3 origin, dir;
  double bound() const { return kInfinity; }
  void report(const Candidate& c) { out->push_back(to_hit(c, origin, dir)); }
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
  AllHitsSink sink{&out, ray.origin, dir};
  RayWalk walk(*w_, ray.origin, dir, length, layer_mask, hit_triggers(triggers));
  walk.walk(length, -1, sink);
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
  FirstHitSink sink;
  RayWalk walk(*w_, ray.origin, dir, length, layer_mask, hit_triggers(triggers));
  walk.walk(length, -1, sink);
  if (!sink.best.collider) return false;
  hit = to_hit(sink.best, ray.origin, dir);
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
  FirstHitSink sink;
  RayWalk walk(*w_, ray.origin, dir, length, layer_mask, hit_triggers(triggers));
  walk.walk(near, -1, sink);
  // A hit past the near part may not be the first: something entered past the near part's
  // end could lie before it. The rest of the ray settles it.
  if (!sink.best.collider || sink.best.hit.t > near) walk.walk(length, near, sink);
  if (!sink.best.collider) return false;
  hit = to_hit(sink.best, ray.origin, dir);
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
  cb.set_grids_aside = w_->rays.height_grids;
  w_->world.contactTest(&probe, cb);
  for (int i = 0; i < cb.grid_count; ++i) {
    const btCollisionObject& ground = *cb.grids[size_t(i)].ground;
    int triangle = -1;
    if (!sphere_touches_grid(w_->world, probe, ground, *cb.grids[size_t(i)].grid, triangle)) continue;
    // What the library's pass reports for the touching triangle.
    Collider* c = collider_of(static_cast<const Actor*>(ground.getUserPointer()), triangle);
    if (accept(c, layer_mask, cb.triggers) && std::find(out.begin(), out.end(), c) == out.end()) out.push_back(c);
  }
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
