#pragma once
// Engine-private physics state: the Bullet objects behind colliders and rigid bodies. Only the
// physics sources include this header; game code sees the components alone.
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <memory_resource>
#include <unordered_set>
#include <vector>

#include "engine/core/pooled.h"
#include "engine/core/math.h"
#include "engine/core/scratch.h"
#include "engine/physics/contact.h"
#include "engine/scene/ref.h"

namespace tf {

class Collider;
class RigidBody;
class SceneObject;
class PhysicsModule;

inline btVector3 to_bt(const Vec3& v) { return btVector3(v.x, v.y, v.z); }
inline btQuaternion to_bt(const Quat& q) { return btQuaternion(q.x, q.y, q.z, q.w); }
inline Vec3 from_bt(const btVector3& v) { return Vec3(v.x(), v.y(), v.z()); }
inline Quat from_bt(const btQuaternion& q) { return Quat(q.w(), q.x(), q.y(), q.z()); }
inline btTransform make_bt_transform(const Vec3& p, const Quat& q) { return btTransform(to_bt(q), to_bt(p)); }

// A collider's Bullet shape and the buffers it points into (meshes and heightfields keep a
// pointer to their data, so the data lives beside the shape).
struct ShapeData {
  std::unique_ptr<btCollisionShape> shape;
  std::unique_ptr<btTriangleIndexVertexArray> mesh;
  std::vector<float> floats;
  std::vector<int> ints;
  // Where the shape's origin sits in the collider object's local space (before scaling).
  Vec3 local_center{0};
};

enum class ActorKind : uint8_t { Static, Kinematic, Dynamic };

// One Bullet collision object: a rigid body with its colliders, or a lone static or trigger
// collider.
struct Actor {
  ActorKind kind = ActorKind::Static;
  bool trigger = false;
  bool in_world = false;
  bool is_body = false;
  std::unique_ptr<btCollisionObject> object;  // a btRigidBody for bodies
  std::unique_ptr<btCompoundShape> compound;  // bodies whose shape is not one plain collider
  std::unique_ptr<btCompoundShape> empty;     // bodies without colliders
  RigidBody* body = nullptr;                  // the body, or the body a trigger rides on
  Collider* single = nullptr;                 // lone static or trigger collider
  PooledVector<Collider*> colliders;          // a body's solid colliders, child index order
  SceneObject* anchor = nullptr;              // the object whose transform the actor follows
  uint64_t stamp = 0;                         // transform versions when last synced
  uint32_t layer_bits = 0;                    // layers of its colliders
  uint32_t collide_mask = 0;                  // layers they collide with
  Vec3 last_position{0};
  Quat last_rotation{1, 0, 0, 0};
  // What the broadphase was last told of a static actor's bounds, with the pose and shape they
  // came from (see DynamicsWorld).
  struct Bounds {
    float pose[16];
    float lo[3], hi[3], scale[3];
    const void* shape = nullptr;
    const void* proxy = nullptr;
    bool known = false;
  } bounds;
};

struct ColliderImpl : PooledObject {
  PhysicsModule* module = nullptr;
  ShapeData shape;
  bool shape_built = false;
  uint64_t shape_hash = 0;
  Vec3 shape_scale{1};
  Actor own;               // used when the collider is static or a trigger
  Actor* actor = nullptr;  // where the collider lives now; nullptr while waiting for a home
  int child_index = -1;
  uint64_t child_stamp = 0;
  bool registered = false;
  int layer = 0;
  uint64_t seq = 0;
};

struct BodyImpl : PooledObject {
  PhysicsModule* module = nullptr;
  Actor actor;
  bool registered = false;
  bool dirty = false;
  size_t index = 0;                  // in the module's body list
  PooledVector<Collider*> triggers;  // trigger colliders riding on this body
  // What was last handed to Bullet, to notice field writes.
  float mass = 1;
  float drag = -1;
  float angular_drag = -1;
  bool use_gravity = true;
  bool kinematic = false;
  uint8_t freeze = 0;
  Vec3 written_velocity{0};
  Vec3 written_angular{0};
  Vec3 step_velocity{0};  // velocity before the current step (contact relative velocity)
};

// Decides which actor pairs Bullet's broadphase keeps: layers, kinds, ignore pairs.
struct PairFilter : btOverlapFilterCallback {
  PhysicsModule* module = nullptr;
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
};

// Two colliders, the lower creation number first.
struct PairKey {
  uint64_t a = 0, b = 0;
  auto operator<=>(const PairKey&) const = default;
};

struct RawPoint {
  PairKey key;
  Collider* a;
  Collider* b;
  Vec3 point;
  Vec3 normal;  // toward a
  float separation;
  uint32_t seq = 0;  // order found, so sorting keeps it among equal keys
};

struct PairState {
  PairKey key;
  Ref<Collider> a, b;
  bool trigger = false;
};

enum class EventKind : uint8_t { Begin, Stay, End };

struct PairEvent {
  EventKind kind;
  PairKey key;
  Ref<Collider> a, b;
  bool trigger;
  size_t first = 0, last = 0;  // its points in raw_points
};

// The working lists of ray queries, kept so that steady casting allocates nothing.
struct RayWalkLists {
  struct Node {
    const btDbvtNode* node;
    float entry;  // where the ray enters the node's box
  };
  struct Later {
    const btCollisionObject* object;
    float entry;
  };
  std::vector<Node> stack;
  std::vector<Later> later;  // triangle shapes, tested after the walk
  // Every collision object's broadphase box, four to a block, axis by axis, as the world stood at
  // `boxes_version`: a ray tests them all at once instead of walking the trees (the same boxes,
  // the same entry for each, so the same colliders are tested).
  struct BoxBlock {
    alignas(16) float lo[3][4];
    alignas(16) float hi[3][4];
  };
  struct Entered {
    float entry;
    uint32_t index;
  };
  std::vector<BoxBlock> boxes;
  std::vector<const btCollisionObject*> box_objects;
  std::vector<Entered> entered;
  uint64_t boxes_version = ~0ull;
  // Off: rays walk the broadphase trees (the same hits; for comparisons).
  bool box_list = true;
  // Off: the box list is tested four boxes at a time even where eight would do (the same boxes;
  // for comparisons).
  bool wide_boxes = true;
  // Off: meshes laid out as height grids walk their tree like any other mesh (the same hits; for
  // comparisons).
  bool height_grids = true;
};

// The collision configuration's starting pools of contact manifolds and pair algorithms. The
// library's default (4096 of each) writes about 4 MB up front; the busiest battles hold about 40 of
// each at once. Past a pool's end the library takes further ones from the heap, so the size
// changes only the memory touched at start, never a contact.
inline btDefaultCollisionConstructionInfo collision_pools() {
  btDefaultCollisionConstructionInfo info;
  info.m_defaultMaxPersistentManifoldPoolSize = 256;
  info.m_defaultMaxCollisionAlgorithmPoolSize = 256;
  return info;
}

// The dynamics world. Each step the library recomputes every collider's bounds and hands them to
// the broadphase, even for static colliders that have not moved (the broadphase then keeps its
// tree as it was and only files the proxy under the current stage). For such a collider the world
// does that filing alone; anything else — a moved, reshaped, re-added or rescaled collider, or a
// proxy whose bounds someone else changed — takes the library's full update. That filing is all
// the library's update would change for such a collider, so the broadphase state is the same bit
// for bit (PhysicsModule::set_static_bounds_kept(false) gives every collider the full update, for
// comparisons).
//
// Nor does it predict every awake body's motion a second time for swept contacts while no body
// asks for them (no body of ours sets a swept-motion threshold); it keeps the library's pass for
// one that does.
//
// It also counts every change to what its broadphase holds (objects added or removed, bounds
// updated, steps), so that rays know when their copy of the boxes is out of date. Bodies come in
// through addCollisionObject; they leave through removeRigidBody, which bypasses it.
struct DynamicsWorld : btDiscreteDynamicsWorld {
  using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
  void updateAabbs() override;
  int stepSimulation(btScalar step, int max_steps, btScalar fixed_step) override;
  void addCollisionObject(btCollisionObject* o, int group, int mask) override;
  void removeCollisionObject(btCollisionObject* o) override;
  void removeRigidBody(btRigidBody* body) override;
  void createPredictiveContacts(btScalar step) override;
  // Recomputes one object's bounds in the broadphase.
  void update_bounds(btCollisionObject* o) {
    ++version;
    updateSingleAabb(o);
  }
  bool keep_static_bounds = true;
  uint64_t version = 0;
};

struct PhysicsWorld {
  btDefaultCollisionConfiguration config{collision_pools()};
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  DynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  PairFilter filter;

  std::vector<RigidBody*> bodies;       // registered bodies
  std::vector<Collider*> loose;         // static and trigger colliders in the world
  std::vector<Ref<Collider>> homeless;  // registered colliders waiting for a home
  std::vector<Ref<RigidBody>> dirty_bodies;
  // Kept working lists (flush, adding and removing bodies), so steady spawning allocates nothing.
  std::vector<Ref<Collider>> homeless_work;
  std::vector<Ref<RigidBody>> dirty_bodies_work;
  ScratchLists<Collider*> collider_lists;
  ScratchLists<SceneObject*> object_lists;
  ScratchLists<PairState> pair_lists;
  bool dirty = false;
  size_t collider_count = 0;

  uint32_t layer_rows[32];  // bit j of row i: layers i and j collide
  // Hashed PairKeys. Shots ignore their shooter's colliders: the set's nodes are recycled.
  std::pmr::unsynchronized_pool_resource ignored_memory;
  std::pmr::unordered_set<uint64_t> ignored{&ignored_memory};
  std::vector<PairKey> ignored_keys;

  std::vector<RawPoint> raw_points;
  // Reused by event delivery, so its contact list keeps its memory between steps.
  Collision delivery_collision;
  std::vector<PairState> pairs;       // touching pairs after the last step, sorted
  std::vector<PairState> next_pairs;
  std::vector<PairEvent> events;
  double step_ms = 0, total_ms = 0;
  uint64_t steps = 0;
  RayWalkLists rays;
};

inline uint64_t pair_hash(const PairKey& k) { return k.a * 0x9E3779B97F4A7C15ull ^ (k.b + 0x632BE59BD9B4E019ull); }

// The collider an actor's shape part belongs to (child index for compound bodies).
Collider* collider_of(const Actor* actor, int index);
// The world pose of a collider's shape origin.
void collider_pose(const Collider& c, Vec3& position, Quat& rotation);

// True while a built triangle-mesh shape of this hash and scale waits for its next collider
// (left by a collider of the same mesh that is gone, see SpareMeshes); building it again, or
// ahead, would be wasted.
bool has_spare_mesh(uint64_t hash, const Vec3& scale);

// The sum of transform versions from `from` up to (not including) `stop`.
uint64_t transform_stamp(const SceneObject* from, const SceneObject* stop = nullptr);

}  // namespace tf
