// The physics module itself, its layers and ignore pairs, and Bullet's memory. Its other parts:
// registration of colliders and bodies (physics_registration.cpp), building their Bullet objects
// (physics_actors.cpp), the dynamics world's overrides (dynamics_world.cpp), the step
// (physics_step.cpp), the kept ground trees (spare_meshes.cpp), contacts (physics_contacts.cpp),
// queries (physics_queries.cpp) and console commands (physics_commands.cpp).
#include "engine/physics/physics_module.h"

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>

#include <LinearMath/btAlignedAllocator.h>

#include <algorithm>
#include <cstdint>

#include "engine/core/log.h"
#include "engine/core/pooled.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_internal.h"
#include "engine/physics/physics_module_parts.h"
#include "engine/physics/rigid_body.h"
#include "engine/scene/world.h"

namespace tf {

namespace {

// Bullet's memory comes from the engine's object pool, so the bodies, shapes, broadphase proxies
// and tree nodes that pooled and cloned projectiles make and drop all battle long reuse their
// blocks. Bullet frees by address alone: a header before each block keeps where the block
// starts and its size. Installed while the program starts, before any Bullet object exists.
struct BulletBlock {
  void* start;
  std::size_t size;
};
// bullet_allocate reserves alignof(max_align_t) bytes for the header on top of the alignment
// padding; a larger header could push the payload past the end of its block.
static_assert(sizeof(BulletBlock) <= alignof(std::max_align_t));

// Returns the first multiple of `align` that leaves room for the header. With a 16-byte header,
// 100 bytes at alignment 16 make a total of 132: a block starting at 1008 has its header there,
// its payload at 1024 and the payload's end at 1124, within the limit of 1140. The mask requires a
// power-of-two alignment.
void* bullet_allocate(std::size_t size, int alignment) {
  const std::size_t align = std::max<std::size_t>(alignof(std::max_align_t), alignment > 0 ? alignment : 1);
  const std::size_t total = size + align + alignof(std::max_align_t);
  auto* start = static_cast<char*>(pooled_allocate(total));
  auto at = reinterpret_cast<std::uintptr_t>(start + sizeof(BulletBlock));
  at = (at + align - 1) & ~(static_cast<std::uintptr_t>(align) - 1);
  auto* block = reinterpret_cast<BulletBlock*>(at) - 1;
  block->start = start;
  block->size = total;
  return reinterpret_cast<void*>(at);
}
// Requests without an alignment take the same route, so bullet_free finds a header in front of
// these blocks too.
void* bullet_allocate_unaligned(std::size_t size) { return bullet_allocate(size, 16); }
void bullet_free(void* memory) {
  if (!memory) return;
  const BulletBlock* block = static_cast<BulletBlock*>(memory) - 1;
  pooled_deallocate(block->start, block->size);
}

// The initializer runs for its side effect. The plain and the aligned hooks are replaced together,
// because bullet_free reads a header that memory from another allocator would not have.
[[maybe_unused]] const bool g_bullet_memory_installed = [] {
  btAlignedAllocSetCustom(bullet_allocate_unaligned, bullet_free);
  btAlignedAllocSetCustomAligned(bullet_allocate, bullet_free);
  return true;
}();

// Compound children are filtered one by one, so a body's parts keep their own layers and
// ignore pairs.
bool child_pair_filter(const btCollisionShape* s0, const btCollisionShape* s1) {
  auto* c0 = static_cast<const Collider*>(s0->getUserPointer());
  auto* c1 = static_cast<const Collider*>(s1->getUserPointer());
  // A shape with no collider behind it has no layer or ignore pair to check, so Bullet goes on
  // testing it.
  if (!c0 || !c1 || !c0->impl().module) return true;
  return c0->impl().module->colliders_may_touch(c0, c1);
}

// Two lone colliders of which one meets only another tag (Collider::only_with_tag) never come to
// touch: their pair is looked at no further. The pair and its algorithm are still made, as the
// library's own callback makes them, so the library's list of contact manifolds keeps the order it
// has without the filter, and with it the order in which the solver meets every other contact.
bool never_meet(const Collider* a, const Collider* b) {
  return (!a->only_with_tag.empty() && b->object().tag() != a->only_with_tag) ||
         (!b->only_with_tag.empty() && a->object().tag() != b->only_with_tag);
}

void near_callback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info) {
  auto* o0 = static_cast<btCollisionObject*>(pair.m_pProxy0->m_clientObject);
  auto* o1 = static_cast<btCollisionObject*>(pair.m_pProxy1->m_clientObject);
  const Collider* a = collider_of(static_cast<Actor*>(o0->getUserPointer()), -1);
  const Collider* b = collider_of(static_cast<Actor*>(o1->getUserPointer()), -1);
  if (!a || !b || !never_meet(a, b)) {
    btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
    return;
  }
  if (pair.m_algorithm || !dispatcher.needsCollision(o0, o1)) return;
  btCollisionObjectWrapper w0(nullptr, o0->getCollisionShape(), o0, o0->getWorldTransform(), -1, -1);
  btCollisionObjectWrapper w1(nullptr, o1->getCollisionShape(), o1, o1->getWorldTransform(), -1, -1);
  pair.m_algorithm = dispatcher.findAlgorithm(&w0, &w1, nullptr, BT_CONTACT_POINT_ALGORITHMS);
}

}  // namespace

// Adds one per object besides its version, so an extra parent changes the sum even at version 0:
// versions 3 and 5 give 4 + 6 = 10. Callers compare stamps for equality; a larger value says
// nothing more.
uint64_t transform_stamp(const SceneObject* from, const SceneObject* stop) {
  uint64_t s = 0;
  for (const SceneObject* o = from; o && o != stop; o = o->parent()) s += o->transform().version() + 1;
  return s;
}

// A lone collider answers for whatever index Bullet reports, which for a mesh is a triangle and
// not a child. A compound needs a valid child index, so passing -1 for one gives null; PairFilter
// relies on that.
Collider* collider_of(const Actor* actor, int index) {
  if (!actor) return nullptr;
  if (actor->single) return actor->single;
  if (actor->compound) {
    if (index < 0 || index >= actor->compound->getNumChildShapes()) return nullptr;
    return static_cast<Collider*>(actor->compound->getChildShape(index)->getUserPointer());
  }
  return actor->colliders.size() == 1 ? actor->colliders[0] : nullptr;
}

void collider_pose(const Collider& c, Vec3& position, Quat& rotation) {
  const Transform& t = c.object().transform();
  // Scale enters the position here, through transform_point. The rotation stays free of it, since
  // the shape itself is built for the scale.
  position = t.transform_point(c.impl().shape.local_center);
  rotation = t.rotation();
}

bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
  auto* o0 = static_cast<btCollisionObject*>(p0->m_clientObject);
  auto* o1 = static_cast<btCollisionObject*>(p1->m_clientObject);
  auto* a = static_cast<Actor*>(o0->getUserPointer());
  auto* b = static_cast<Actor*>(o1->getUserPointer());
  if (!a || !b) return true;  // query probes
  if (a->body && a->body == b->body) return false;  // a body and its own triggers
  bool dynamic = a->kind == ActorKind::Dynamic || b->kind == ActorKind::Dynamic;
  bool kinematic = a->kind == ActorKind::Kinematic || b->kind == ActorKind::Kinematic;
  // Without a dynamic side, a pair is kept when one side is kinematic and one is a trigger. A
  // kinematic body thus meets a static trigger but not a static wall, and two static actors are
  // dropped.
  if (!dynamic && !((a->trigger || b->trigger) && kinematic)) return false;
  if (!(a->layer_bits & b->collide_mask) || !(b->layer_bits & a->collide_mask)) return false;
  // Index -1 finds the collider of an actor that holds just one uncompounded shape. For a compound
  // it gives null, and the pair is kept here so that child_pair_filter can judge the parts one by
  // one.
  const Collider* ca = collider_of(a, -1);
  const Collider* cb = collider_of(b, -1);
  if (ca && cb) return module->colliders_may_touch(ca, cb);
  return true;
}

// ---------------------------------------------------------------- module

PhysicsModule::PhysicsModule() : w_(std::make_unique<PhysicsWorld>()) {
  w_->world.setGravity(btVector3(0, kGravity, 0));
  w_->filter.module = this;
  w_->world.getPairCache()->setOverlapFilterCallback(&w_->filter);
  w_->dispatcher.setNearCallback(near_callback);
  for (auto& row : w_->layer_rows) row = 0xFFFFFFFFu;
  gCompoundChildShapePairCallback = child_pair_filter;
  gCompoundCompoundChildShapePairCallback = child_pair_filter;
  // Room for a busy battle's contacts and shooters' ignored pairs from the start: the step's lists
  // otherwise reach their high-water marks mid-battle, one allocation each time.
  constexpr size_t kContacts = 1024, kPairs = 512;
  w_->raw_points.reserve(kContacts);
  w_->pairs.reserve(kPairs);
  w_->next_pairs.reserve(kPairs);
  w_->events.reserve(kPairs);
  w_->ignored.reserve(kPairs);
  w_->ignored_keys.reserve(kPairs);
}

PhysicsModule::~PhysicsModule() {
  // Objects are gone by now; take whatever is left out of Bullet before it is torn down.
  auto& bw = w_->world;
  // Runs from the back because each removal shrinks the array being walked.
  for (int i = bw.getNumCollisionObjects() - 1; i >= 0; --i) bw.removeCollisionObject(bw.getCollisionObjectArray()[i]);
}

void PhysicsModule::on_attach(World& world) { world_ = &world; }

void PhysicsModule::on_shutdown(World&) {}

PhysicsStats PhysicsModule::stats() const {
  PhysicsStats s;
  s.bodies = w_->bodies.size();
  s.colliders = w_->collider_count;
  s.contacts = w_->pairs.size();
  s.step_ms = w_->step_ms;
  s.total_ms = w_->total_ms;
  s.steps = w_->steps;
  return s;
}

void PhysicsModule::set_static_bounds_kept(bool on) { w_->world.keep_static_bounds = on; }

void PhysicsModule::set_ray_box_list(bool on) { w_->rays.box_list = on; }
void PhysicsModule::set_wide_box_list(bool on) { w_->rays.wide_boxes = on; }

// ---------------------------------------------------------------- layers and ignore pairs

void PhysicsModule::set_layers_collide(int a, int b, bool collide) {
  if (a < 0 || a > 31 || b < 0 || b > 31) {
    log_error("physics: layer out of range (", a, ", ", b, ")");
    return;
  }
  // Both rows are written, which keeps the table symmetric, so layers_collide gives the same
  // answer for either order of its arguments.
  auto set = [&](int i, int j) {
    if (collide) w_->layer_rows[i] |= 1u << j;
    else w_->layer_rows[i] &= ~(1u << j);
  };
  set(a, b);
  set(b, a);
  // Actors cache their masks; recompute them and let the broadphase pair again.
  auto refresh = [&](Actor& actor) {
    actor.collide_mask = 0;
    for (int l = 0; l < 32; ++l)
      if (actor.layer_bits & (1u << l)) actor.collide_mask |= w_->layer_rows[l];
    // Refreshing drops the proxy's pairs and looks for them again, which makes PairFilter judge
    // them with the new mask. An actor outside the world is judged when it is added.
    if (actor.in_world) w_->world.refreshBroadphaseProxy(actor.object.get());
  };
  for (RigidBody* body : w_->bodies) refresh(body->impl().actor);
  for (Collider* c : w_->loose) refresh(c->impl().own);
}

bool PhysicsModule::layers_collide(int a, int b) const {
  if (a < 0 || a > 31 || b < 0 || b > 31) return false;
  return (w_->layer_rows[a] >> b) & 1u;
}

namespace {
PairKey key_of(const Collider* a, const Collider* b) {
  uint64_t x = a->id(), y = b->id();
  return x < y ? PairKey{x, y} : PairKey{y, x};
}
}  // namespace

// Decides for two colliders by their own layers, which is finer than the actor masks: those merge
// the layers of a body's parts and can let through a pair that this call then refuses.
bool PhysicsModule::colliders_may_touch(const Collider* a, const Collider* b) const {
  if (!layers_collide(a->impl().layer, b->impl().layer)) return false;

  if (w_->ignored.empty()) return true;
  return !w_->ignored.count(pair_hash(key_of(a, b)));
}

// Does nothing when the pair is already in the wanted state. The hash set is what contact
// filtering asks; the key list beside it lets remove_collider find the entries that name a given
// collider.
void PhysicsModule::ignore_collision(Collider* a, Collider* b, bool ignore) {
  if (!a || !b || a == b) return;
  PairKey k = key_of(a, b);
  uint64_t h = pair_hash(k);
  if (ignore) {
    if (!w_->ignored.insert(h).second) return;
    w_->ignored_keys.push_back(k);
  } else {
    if (!w_->ignored.erase(h)) return;
    erase_value(w_->ignored_keys, k);
  }
  // Drop (or re-find) the broadphase pair of the two actors.
  Actor* x = a->impl().actor;
  Actor* y = b->impl().actor;
  // Actors outside the world have no proxy to act on; the filter reads the new state when they are
  // added. Two parts of the same actor have no broadphase pair.
  if (!x || !y || !x->in_world || !y->in_world || x == y) return;
  if (ignore) {
    w_->world.getPairCache()->removeOverlappingPair(x->object->getBroadphaseHandle(),
                                                    y->object->getBroadphaseHandle(), &w_->dispatcher);
  } else {
    // Refreshing one of the two proxies is enough, since its search for overlaps finds the other
    // again.
    w_->world.refreshBroadphaseProxy(x->object.get());
  }
}

bool PhysicsModule::is_ignoring(const Collider* a, const Collider* b) const {
  if (!a || !b) return false;
  return w_->ignored.count(pair_hash(key_of(a, b))) != 0;
}

}  // namespace tf
