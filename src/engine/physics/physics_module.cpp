/*
 * Keeps Bullet's collision objects in step with the scene's colliders and bodies. Added or
 * reshaped colliders wait in a homeless list, and bodies needing a rebuild in a dirty list, until
 * flush() gives the colliders an actor, alone or within their nearest registered body, and
 * rebuilds those bodies. A physics step flushes, copies scene changes into Bullet, flushes again,
 * simulates, writes results back, then gathers and delivers contacts; each stage relies on the
 * actors and transforms the earlier ones brought up to date. Transform stamps tell moves made in
 * the scene from those the solver wrote.
 */
#include "engine/physics/physics_module.h"

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>

#include <LinearMath/btAlignedAllocator.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "engine/core/log.h"
#include "engine/core/pooled.h"
#include "engine/physics/collider.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/physics_internal.h"
#include "engine/physics/rigid_body.h"
#include "engine/scene/world.h"

namespace tf {

namespace {

// Masses the solver stays stable with (a tank is a few tonnes; 1e38 kg makes every contact blow up).
bool usable_mass(float m) { return m > 0 && m <= 1e9f; }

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

btRigidBody* rigid(Actor& a) { return static_cast<btRigidBody*>(a.object.get()); }

// Per-second drag as Bullet's per-step damping factor.
float bullet_damping(float drag) {
  if (!(drag > 0)) return 0;
  const float dt = Time::kPhysicsStep;
  // Bullet scales velocity by (1 - damping)^dt in a step, so this is solved for a step factor of 1
  // / (1 + drag * dt). With drag 1 and a step of 0.02 s, damping is 1 - (1 / 1.02)^50, about 0.63,
  // which Bullet turns back into 1 / 1.02. The first test also sends NaN to 0.
  return clampf(1.f - std::pow(1.f / (1.f + drag * dt), 1.f / dt), 0.f, 1.f);
}

// Packs the six switches into one byte so that a change shows up in a single comparison: a frozen
// x position and z rotation give 1 + 32 = 33.
uint8_t freeze_bits(const RigidBody& b) {
  return uint8_t((b.freeze_position_x << 0) | (b.freeze_position_y << 1) | (b.freeze_position_z << 2) |
                 (b.freeze_rotation_x << 3) | (b.freeze_rotation_y << 4) | (b.freeze_rotation_z << 5));
}

// Starts at the collider's own object and climbs. A body that is not registered is passed over in
// favour of one further up, so add_body has to set `registered` before it looks for colliders to
// adopt.
RigidBody* nearest_body(const Collider& c) {
  for (const SceneObject* o = &c.object(); o; o = o->parent())
    for (auto& comp : o->components())
      if (auto* b = dynamic_cast<RigidBody*>(comp.get()); b && b->impl().registered) return b;
  return nullptr;
}

template <typename List, typename T>
void erase_value(List& v, const T& x) {
  v.erase(std::remove(v.begin(), v.end(), x), v.end());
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
  for (auto& row : w_->layer_rows) row = 0xFFFFFFFFu;
  // These callbacks are globals shared by the whole process, so child_pair_filter finds the module
  // through the collider and not through this instance.
  gCompoundChildShapePairCallback = child_pair_filter;
  gCompoundCompoundChildShapePairCallback = child_pair_filter;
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

// ---------------------------------------------------------------- registration

namespace {

// Merges the layers of the actor's colliders, then the rows of those layers. Colliders on layers 0
// and 3 give layer_bits 9 and a mask of row 0 | row 3.
void compute_layers(PhysicsWorld& w, Actor& a) {
  a.layer_bits = 0;
  auto add = [&](Collider* c) { a.layer_bits |= 1u << c->impl().layer; };
  if (a.single) add(a.single);
  for (Collider* c : a.colliders) add(c);
  if (!a.layer_bits) a.layer_bits = 1;  // a body without colliders still answers layer 0
  a.collide_mask = 0;
  for (int l = 0; l < 32; ++l)
    if (a.layer_bits & (1u << l)) a.collide_mask |= w.layer_rows[l];
}

// Built triangle-mesh shapes (their tree takes long to build) left by static colliders that are
// gone, for the next collider of the same mesh and scale: the next battle on the same ground,
// in this world or the next one in the process, takes its tree as it is.
struct SpareMesh {
  uint64_t hash = 0;
  Vec3 scale{1};
  ShapeData shape;
};
constexpr size_t kSpareMeshes = 2;
constexpr int kSpareMeshMinTriangles = 2048;

std::vector<SpareMesh>& spare_meshes() {
  static std::vector<SpareMesh> spares;
  return spares;
}

bool worth_keeping(const ShapeData& s) {
  // Three indices make a triangle, so 6144 entries in ints are just enough to be worth keeping.
  return s.shape && s.mesh && s.shape->getShapeType() == TRIANGLE_MESH_SHAPE_PROXYTYPE &&
         s.ints.size() / 3 >= size_t(kSpareMeshMinTriangles);
}

// Moves the shape out and leaves the collider marked as unbuilt, so the shape has one owner. At
// most kSpareMeshes are held for the whole process, and the oldest gives way first.
void keep_spare_mesh(ColliderImpl& ci) {
  if (!ci.shape_built || !worth_keeping(ci.shape)) return;
  auto& spares = spare_meshes();
  if (spares.size() >= kSpareMeshes) spares.erase(spares.begin());
  spares.push_back({ci.shape_hash, ci.shape_scale, std::move(ci.shape)});
  ci.shape = ShapeData{};
  ci.shape_built = false;
}

std::vector<SpareMesh>::iterator find_spare_mesh(uint64_t hash, const Vec3& scale) {
  auto& spares = spare_meshes();
  return std::find_if(spares.begin(), spares.end(),
                      [&](const SpareMesh& s) { return s.hash == hash && s.scale == scale; });
}

}  // namespace

bool has_spare_mesh(uint64_t hash, const Vec3& scale) { return find_spare_mesh(hash, scale) != spare_meshes().end(); }

namespace {

bool take_spare_mesh(uint64_t hash, const Vec3& scale, ShapeData& out) {
  auto it = find_spare_mesh(hash, scale);
  if (it == spare_meshes().end()) return false;
  out = std::move(it->shape);
  spare_meshes().erase(it);
  return true;
}

// Makes the collider's shape match its current hash and scale, trying a spare, then one built
// ahead, before building anew. The trigger flag is mixed into the hash, so switching it counts as
// a different shape.
void ensure_shape(Collider& c) {
  ColliderImpl& ci = c.impl();
  Vec3 scale = c.object().transform().lossy_scale();
  uint64_t h = c.shape_hash() ^ (c.is_trigger ? 0x5bd1e995ull : 0);
  if (ci.shape_built && h == ci.shape_hash && scale == ci.shape_scale) return;
  ShapeData fresh;
  if (take_spare_mesh(h, scale, fresh) || take_shape_built_ahead(h, scale, fresh)) {
    // A reused shape may still carry the pointer of the collider it came from; contact and child
    // lookups read this pointer, so it must name the new owner.
    fresh.shape->setUserPointer(&c);
    ci.shape = std::move(fresh);
    ci.shape_built = true;
    ci.shape_hash = h;
    ci.shape_scale = scale;
    return;
  }
  c.build_shape(fresh, scale);
  // Bullet needs a shape on its objects, so a collider that could not build one gets a tiny
  // sphere.
  if (!fresh.shape) fresh.shape = std::make_unique<btSphereShape>(0.001f);
  fresh.shape->setUserPointer(&c);
  ci.shape = std::move(fresh);
  ci.shape_built = true;
  ci.shape_hash = h;
  ci.shape_scale = scale;
}

}  // namespace

// Only registers and queues the collider. It has no actor, and so no contacts from Bullet, until
// flush() places it, by which time its body may have been registered as well.
void PhysicsModule::add_collider(Collider* c) {
  ColliderImpl& ci = c->impl();
  if (ci.registered) return;
  ci.registered = true;
  ci.module = this;
  ci.layer = c->object().layer();
  ci.actor = nullptr;
  ++w_->collider_count;
  w_->homeless.emplace_back(c);
  w_->dirty = true;
}

// Takes a collider out of its actor; it keeps its contacts and waits for a new home.
static void detach_collider(PhysicsWorld& w, Collider* c) {
  ColliderImpl& ci = c->impl();
  Actor* a = ci.actor;
  ci.actor = nullptr;
  ci.child_index = -1;
  if (!a) return;
  // A loose collider owns its actor, so nothing is left to rebuild and w.dirty is not set here;
  // callers that queue the collider again set it themselves.
  if (a == &ci.own) {
    if (a->in_world) w.world.removeCollisionObject(a->object.get());
    a->in_world = false;
    erase_value(w.loose, c);
    if (a->body) erase_value(a->body->impl().triggers, c);
    a->body = nullptr;
    return;
  }
  // Part of a body: the body leaves the world until it is rebuilt without this collider.
  erase_value(a->colliders, c);
  // The body's compound may still point to this collider's shape, so the body is out of the
  // simulation until rebuild_body. Its other parts stay in the actor's list for that rebuild, and
  // the dirty test avoids queueing the body twice.
  if (a->in_world) w.world.removeRigidBody(rigid(*a));
  a->in_world = false;
  if (a->body && !a->body->impl().dirty) {
    a->body->impl().dirty = true;
    w.dirty_bodies.emplace_back(a->body);
  }
  w.dirty = true;
}

void PhysicsModule::remove_collider(Collider* c) {
  ColliderImpl& ci = c->impl();
  if (!ci.registered) return;
  // Ends first, while the collider still knows its body (a child collider reports to it too).
  end_contacts_of(c);
  if (!ci.registered) return;  // a hook already took it out
  detach_collider(*w_, c);
  ci.registered = false;
  --w_->collider_count;
  // Ignore pairs last while the collider is active.
  for (size_t i = 0; i < w_->ignored_keys.size();) {
    PairKey k = w_->ignored_keys[i];
    // The last key is moved into the gap and the index stays put, so the moved key is examined
    // next.
    if (k.a == c->id() || k.b == c->id()) {
      w_->ignored.erase(pair_hash(k));
      w_->ignored_keys[i] = w_->ignored_keys.back();
      w_->ignored_keys.pop_back();
    } else {
      ++i;
    }
  }
}

void PhysicsModule::forget_collider(Collider* c) {
  ColliderImpl& ci = c->impl();
  // A collider taken out of the world before it goes (as every collider is when its world
  // closes) still leaves its ground's tree for the next battle.
  if (!ci.registered) {
    keep_spare_mesh(ci);
    return;
  }
  // Read before detach_collider, which clears ci.actor.
  const bool loose = ci.actor == &ci.own;
  detach_collider(*w_, c);
  if (loose) keep_spare_mesh(ci);
  ci.registered = false;
  --w_->collider_count;
  // The pairs go without End events: unlike remove_collider, this path calls no hooks.
  std::erase_if(w_->pairs, [c](const PairState& p) { return p.a.get() == c || p.b.get() == c; });
}

// Forces a new shape and a new placement. The touching pairs are left alone, so a collider that
// still touches after the next step reports Stay and not End followed by Begin.
void PhysicsModule::refresh_collider(Collider* c) {
  ColliderImpl& ci = c->impl();
  if (!ci.registered) return;
  detach_collider(*w_, c);
  ci.shape_built = false;
  w_->homeless.emplace_back(c);
  w_->dirty = true;
}

void PhysicsModule::add_body(RigidBody* b) {
  BodyImpl& bi = b->impl();
  if (bi.registered) return;
  bi.registered = true;
  bi.module = this;
  if (!usable_mass(b->mass)) {
    // The component gets the last accepted mass back, which is 1 for a new body, so the field and
    // Bullet agree.
    log_error("physics: refused mass ", b->mass, " on '", b->object().path(), "' (kept ", bi.mass, ")");
    b->mass = bi.mass;
  }
  bi.mass = b->mass;
  bi.index = w_->bodies.size();
  w_->bodies.push_back(b);
  // Colliders already active below this body now belong to it.
  auto lease = w_->object_lists.borrow();
  std::vector<SceneObject*>& stack = *lease;
  stack.assign(1, &b->object());
  // Walks the active part of the subtree. A collider below a nested registered body has that one
  // as its nearest body and is left there; one that is already homeless is queued twice, which
  // flush() tolerates.
  while (!stack.empty()) {
    SceneObject* o = stack.back();
    stack.pop_back();
    if (!o->active_in_hierarchy()) continue;
    for (auto& comp : o->components()) {
      auto* c = dynamic_cast<Collider*>(comp.get());
      if (!c || !c->impl().registered || nearest_body(*c) != b) continue;
      detach_collider(*w_, c);
      w_->homeless.emplace_back(c);
    }
    for (SceneObject* ch : o->children()) stack.push_back(ch);
  }
  bi.dirty = true;
  w_->dirty_bodies.emplace_back(b);
  w_->dirty = true;
}

void PhysicsModule::remove_body(RigidBody* b) {
  BodyImpl& bi = b->impl();
  if (!bi.registered) return;
  // The parts' contacts end while they still report to this body's object.
  {
    // Works on a copy of both lists, because the End hooks may detach colliders while it is being
    // walked.
    auto parts = w_->collider_lists.borrow();
    parts->assign(bi.actor.colliders.begin(), bi.actor.colliders.end());
    parts->insert(parts->end(), bi.triggers.begin(), bi.triggers.end());
    for (Collider* c : *parts) end_contacts_of(c);
  }
  if (!bi.registered) return;  // a hook took the body out already
  Actor& a = bi.actor;
  if (a.in_world) w_->world.removeRigidBody(rigid(a));
  a.in_world = false;
  for (Collider* c : a.colliders) {
    c->impl().actor = nullptr;
    c->impl().child_index = -1;
    w_->homeless.emplace_back(c);
  }
  a.colliders.clear();
  auto triggers = w_->collider_lists.borrow();
  // Copied because detach_collider erases the trigger from bi.triggers as it goes.
  triggers->assign(bi.triggers.begin(), bi.triggers.end());
  for (Collider* t : *triggers) {
    detach_collider(*w_, t);
    w_->homeless.emplace_back(t);
  }
  bi.triggers.clear();
  bi.registered = false;
  bi.dirty = false;
  size_t i = bi.index;
  // The last body fills the gap and takes over its index, which keeps bi.index valid for the rest.
  // When b is itself the last one, it is assigned to itself and then popped.
  w_->bodies[i] = w_->bodies.back();
  w_->bodies[i]->impl().index = i;
  w_->bodies.pop_back();
  w_->dirty = true;
}

// ---------------------------------------------------------------- building actors

namespace {

// Gives a static collider or a trigger its own Bullet object. A static collider has no body here;
// a trigger may ride on one, and then copies its kind so that PairFilter treats it like the body.
void place_loose(PhysicsWorld& w, Collider* c, RigidBody* body) {
  ColliderImpl& ci = c->impl();
  Actor& a = ci.own;
  a.trigger = c->is_trigger;
  a.single = c;
  a.body = c->is_trigger ? body : nullptr;
  a.kind = ActorKind::Static;
  if (a.body) a.kind = body->is_kinematic ? ActorKind::Kinematic : ActorKind::Dynamic;
  a.anchor = &c->object();
  if (!a.object) a.object = std::make_unique<btCollisionObject>();
  btCollisionObject* o = a.object.get();
  o->setCollisionShape(ci.shape.shape.get());
  // A riding trigger is kinematic to Bullet whatever its body is, as the scene moves it and not
  // the solver; it is also kept from falling asleep. No contact response still yields contact
  // points, which the trigger events need, but no push.
  int flags = a.body ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
  if (a.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  o->setCollisionFlags(flags);
  o->forceActivationState(a.body ? DISABLE_DEACTIVATION : ACTIVE_TAG);
  o->setUserPointer(&a);
  Vec3 p;
  Quat q;
  collider_pose(*c, p, q);
  if (!is_finite(p) || !is_finite(q)) {
    log_error("physics: refused NaN or infinite position of '", c->object().path(), "'");
    p = Vec3(0);
    q = quat_identity();
  }
  o->setWorldTransform(make_bt_transform(p, q));
  o->setInterpolationWorldTransform(o->getWorldTransform());
  a.stamp = transform_stamp(&c->object());
  a.last_position = p;
  a.last_rotation = q;
  // Must come before the object is added: adding can form pairs at once, and PairFilter reads the
  // layers and the user pointer then. The group and mask passed to Bullet do not matter, since the
  // filter callback replaces that test.
  compute_layers(w, a);
  w.world.addCollisionObject(o, 1, -1);
  a.in_world = true;
  ci.actor = &a;
  ci.child_index = -1;
  w.loose.push_back(c);
  if (a.body) a.body->impl().triggers.push_back(c);
}

// Expresses the collider's pose in the body's frame. For a body at (10, 0, 0) turned 90 degrees
// about y, a collider at (10, 0, -2) is offset by (0, 0, -2), which the inverse rotation turns
// into (2, 0, 0).
btTransform child_transform(const Collider& c, const Vec3& body_pos, const Quat& body_rot) {
  Vec3 p;
  Quat q;
  collider_pose(c, p, q);
  Quat inv = glm::inverse(body_rot);
  return make_bt_transform(inv * (p - body_pos), glm::normalize(inv * q));
}

void apply_damping_and_factors(RigidBody& b, btRigidBody& rb) {
  BodyImpl& bi = b.impl();
  // Negative, infinite and NaN drag become 0, and the result is written back to the component. A
  // NaN left there would differ from the stored copy at each comparison and bring
  // apply_body_fields here every step.
  float drag = std::isfinite(b.drag) ? std::max(0.f, b.drag) : 0.f;
  float angular = std::isfinite(b.angular_drag) ? std::max(0.f, b.angular_drag) : 0.f;
  b.drag = drag;
  b.angular_drag = angular;
  rb.setDamping(bullet_damping(drag), bullet_damping(angular));
  rb.setLinearFactor(btVector3(!b.freeze_position_x, !b.freeze_position_y, !b.freeze_position_z));
  rb.setAngularFactor(btVector3(!b.freeze_rotation_x, !b.freeze_rotation_y, !b.freeze_rotation_z));
  bi.drag = drag;
  bi.angular_drag = angular;
  bi.freeze = freeze_bits(b);
}

void apply_gravity(PhysicsWorld& w, RigidBody& b, btRigidBody& rb) {
  rb.setFlags((rb.getFlags() & ~BT_DISABLE_WORLD_GRAVITY) | (b.use_gravity ? 0 : BT_DISABLE_WORLD_GRAVITY));
  rb.setGravity(b.use_gravity ? w.world.getGravity() : btVector3(0, 0, 0));
  b.impl().use_gravity = b.use_gravity;
}

void apply_mass(RigidBody& b, btRigidBody& rb) {
  BodyImpl& bi = b.impl();
  // Mass 0 is how Bullet marks a body that forces cannot move.
  if (b.is_kinematic) {
    rb.setMassProps(0, btVector3(0, 0, 0));
  } else {
    btVector3 inertia(0, 0, 0);
    if (rb.getCollisionShape() == bi.actor.empty.get()) {
      // An empty compound has no volume to derive inertia from, so the body spins like a solid
      // cube of side 1, whose inertia is m / 6: mass 12 gives 2 about each axis.
      inertia = btVector3(1, 1, 1) * (bi.mass / 6.f);
    } else {
      rb.getCollisionShape()->calculateLocalInertia(bi.mass, inertia);
    }
    rb.setMassProps(bi.mass, inertia);
  }
  rb.updateInertiaTensor();
}

// A body's shape: its one collider's shape when that sits at the body's origin, else a compound
// of all its colliders placed relative to the body.
btCollisionShape* body_shape(Actor& a, SceneObject& o, const Vec3& bp, const Quat& bq) {
  btCollisionShape* shape = nullptr;
  a.compound.reset();
  // The collider's shape can serve directly only if it shares the body's object and has no centre
  // offset, since Bullet places a body's shape at the body's origin. Otherwise even a single
  // collider needs a compound to carry its offset.
  if (a.colliders.size() == 1 && &a.colliders[0]->object() == &o &&
      a.colliders[0]->impl().shape.local_center == Vec3(0)) {
    shape = a.colliders[0]->impl().shape.shape.get();
    a.colliders[0]->impl().child_index = -1;
  } else if (a.colliders.empty()) {
    if (!a.empty) a.empty = std::make_unique<btCompoundShape>();
    shape = a.empty.get();
  } else {
    a.compound = std::make_unique<btCompoundShape>(true, int(a.colliders.size()));
    for (size_t i = 0; i < a.colliders.size(); ++i) {
      Collider* c = a.colliders[i];
      a.compound->addChildShape(child_transform(*c, bp, bq), c->impl().shape.shape.get());
      c->impl().child_index = int(i);
      // The stamp stops below the body's object, so moving the body as a whole does not look like
      // a moved part.
      c->impl().child_stamp = transform_stamp(&c->object(), &o);
    }
    shape = a.compound.get();
  }
  return shape;
}

void rebuild_body(PhysicsWorld& w, RigidBody* b) {
  BodyImpl& bi = b->impl();
  Actor& a = bi.actor;
  bi.dirty = false;
  if (a.in_world) w.world.removeRigidBody(rigid(a));
  a.in_world = false;
  // Drops parts that were unregistered or have since been given to another actor. Sorting by id
  // then makes the child order independent of the order in which colliders arrived.
  std::erase_if(a.colliders, [&a](Collider* c) { return !c->impl().registered || c->impl().actor != &a; });
  std::sort(a.colliders.begin(), a.colliders.end(), [](Collider* x, Collider* y) { return x->id() < y->id(); });
  SceneObject& o = b->object();
  Vec3 bp = o.transform().position();
  Quat bq = o.transform().rotation();
  if (!is_finite(bp) || !is_finite(bq)) {
    log_error("physics: refused NaN or infinite position of '", o.path(), "'");
    bp = a.last_position;
    bq = a.last_rotation;
    o.transform().set_position_and_rotation(bp, bq);
  }
  btCollisionShape* shape = body_shape(a, o, bp, bq);
  if (!a.object) {
    btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, shape);
    a.object = std::make_unique<btRigidBody>(info);
    // Bullet's default thresholds (0.8 m/s, 1 rad/s) put slowly rolling tanks and debris to sleep.
    rigid(a)->setSleepingThresholds(0.1f, 0.1f);
  }
  btRigidBody& rb = *rigid(a);
  rb.setCollisionShape(shape);
  a.is_body = true;
  a.body = b;
  a.single = nullptr;
  a.anchor = &o;
  a.kind = b->is_kinematic ? ActorKind::Kinematic : ActorKind::Dynamic;
  rb.setUserPointer(&a);
  // Set before apply_mass, whose world inertia tensor depends on the body's orientation.
  rb.setWorldTransform(make_bt_transform(bp, bq));
  rb.setInterpolationWorldTransform(rb.getWorldTransform());
  apply_mass(*b, rb);
  // Has to follow apply_mass: Bullet sets the static flag itself when the mass is 0, and a
  // kinematic body must not keep it.
  int flags = rb.getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
  if (b->is_kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
  rb.setCollisionFlags(flags);
  rb.forceActivationState(b->is_kinematic ? DISABLE_DEACTIVATION : ACTIVE_TAG);
  rb.setDeactivationTime(0);
  bool finite_v = is_finite(b->velocity) && is_finite(b->angular_velocity);
  if (!finite_v) {
    log_error("physics: refused NaN or infinite velocity on '", o.path(), "'");
    b->velocity = Vec3(0);
    b->angular_velocity = Vec3(0);
  }
  rb.setLinearVelocity(b->is_kinematic ? btVector3(0, 0, 0) : to_bt(b->velocity));
  rb.setAngularVelocity(b->is_kinematic ? btVector3(0, 0, 0) : to_bt(b->angular_velocity));
  // Recording what Bullet was given keeps apply_body_fields from taking these velocities for fresh
  // writes by game code.
  bi.written_velocity = b->velocity;
  bi.written_angular = b->angular_velocity;
  bi.step_velocity = b->velocity;
  bi.kinematic = b->is_kinematic;
  apply_damping_and_factors(*b, rb);
  compute_layers(w, a);
  // addRigidBody hands the world's gravity to a dynamic body without this flag, so the flag must
  // be right before the call; apply_gravity then sets the body's own value.
  rb.setFlags((rb.getFlags() & ~BT_DISABLE_WORLD_GRAVITY) | (b->use_gravity ? 0 : BT_DISABLE_WORLD_GRAVITY));
  w.world.addRigidBody(&rb, 1, -1);
  apply_gravity(w, *b, rb);
  a.in_world = true;
  a.stamp = transform_stamp(&o);
  a.last_position = bp;
  a.last_rotation = bq;
  // Riding triggers copy the body's kind for PairFilter, so they follow when is_kinematic changes.
  for (Collider* t : bi.triggers) t->impl().own.kind = a.kind;
}

}  // namespace

void PhysicsModule::flush() {
  if (!w_->dirty) return;
  // Homing can dirty bodies; rebuilding never makes colliders homeless. Each round works on the
  // lists as they stand (swapped into kept working lists) until nothing new waits.
  for (;;) {
    w_->dirty = false;
    std::vector<Ref<Collider>>& homeless = w_->homeless_work;
    homeless.clear();
    homeless.swap(w_->homeless);
    for (auto& r : homeless) {
      Collider* c = r.get();
      // Skips colliders that are gone, were removed while waiting, or already found a home through
      // an earlier entry for the same collider.
      if (!c || !c->impl().registered || c->impl().actor) continue;
      ensure_shape(*c);
      c->impl().layer = c->object().layer();
      RigidBody* body = nearest_body(*c);
      if (c->is_trigger || !body) {
        place_loose(*w_, c, body);
      } else {
        BodyImpl& bi = body->impl();
        bi.actor.colliders.push_back(c);
        c->impl().actor = &bi.actor;
        // Marked once however many colliders join. Rebuilding waits until this round's colliders
        // are placed, so a body gaining five parts is rebuilt once.
        if (!bi.dirty) {
          bi.dirty = true;
          w_->dirty_bodies.emplace_back(body);
        }
      }
    }
    std::vector<Ref<RigidBody>>& dirty = w_->dirty_bodies_work;
    dirty.clear();
    dirty.swap(w_->dirty_bodies);
    for (auto& r : dirty)
      if (RigidBody* b = r.get(); b && b->impl().registered && b->impl().dirty) rebuild_body(*w_, b);
    if (w_->homeless.empty() && w_->dirty_bodies.empty()) break;
  }
}

// Finds fields written since the last call by comparing the component with the copies in BodyImpl,
// and hands over just the differences. Most changes also wake the body, because a sleeping one
// would not act on them.
void PhysicsModule::apply_body_fields(RigidBody* b) {
  BodyImpl& bi = b->impl();
  if (!bi.registered || bi.dirty || !bi.actor.object) return;
  btRigidBody& rb = *rigid(bi.actor);
  // Switching between kinematic and dynamic alters mass, flags, activation and pairing together,
  // so the body is built again. That uses the stored mass; a mass written at the same time still
  // differs and is picked up on the next call.
  if (b->is_kinematic != bi.kinematic) {
    rebuild_body(*w_, b);
    return;
  }
  if (b->mass != bi.mass) {
    if (usable_mass(b->mass)) {
      bi.mass = b->mass;
      apply_mass(*b, rb);
      rb.activate(true);
    } else {
      log_error("physics: refused mass ", b->mass, " on '", b->object().path(), "' (kept ", bi.mass, ")");
      b->mass = bi.mass;
    }
  }
  if (b->drag != bi.drag || b->angular_drag != bi.angular_drag || freeze_bits(*b) != bi.freeze)
    apply_damping_and_factors(*b, rb);
  if (b->use_gravity != bi.use_gravity) {
    apply_gravity(*w_, *b, rb);
    rb.activate(true);
  }
    if (!bi.kinematic) {
      // sync_after_step stores the solved velocity in both places, so a difference here comes from
      // a write outside the solver. A refused value is replaced by the last good one.
      if (b->velocity != bi.written_velocity) {
        if (is_finite(b->velocity)) {
          rb.setLinearVelocity(to_bt(b->velocity));
          rb.activate(true);
          bi.written_velocity = b->velocity;
        } else {
          log_error("physics: refused NaN or infinite velocity on '", b->object().path(), "'");
          b->velocity = bi.written_velocity;
        }
      }
      if (b->angular_velocity != bi.written_angular) {
        if (is_finite(b->angular_velocity)) {
          rb.setAngularVelocity(to_bt(b->angular_velocity));
          rb.activate(true);
          bi.written_angular = b->angular_velocity;
        } else {
          log_error("physics: refused NaN or infinite angular velocity on '", b->object().path(), "'");
          b->angular_velocity = bi.written_angular;
        }
      }
    }
}

// ---------------------------------------------------------------- static bounds

namespace {

// The broadphase's stage lists, as the broadphase itself keeps them.
void stage_remove(btDbvtProxy* item, btDbvtProxy*& list) {
  // links[0] is the previous proxy and links[1] the next; an item without a previous one is the
  // head, so the list itself moves on. The item's own links stay stale until stage_append
  // overwrites them.
  if (item->links[0]) item->links[0]->links[1] = item->links[1];
  else list = item->links[1];
  if (item->links[1]) item->links[1]->links[0] = item->links[0];
}

void stage_append(btDbvtProxy* item, btDbvtProxy*& list) {
  item->links[0] = nullptr;
  item->links[1] = list;
  if (list) list->links[0] = item;
  list = item;
}

// Call after a full update, so that the proxy's box belongs to the pose, shape and scale copied
// beside it.
void remember_bounds(Actor::Bounds& b, const btCollisionObject* o) {
  auto* proxy = static_cast<const btDbvtProxy*>(o->getBroadphaseHandle());
  std::memcpy(b.pose, &o->getWorldTransform(), sizeof b.pose);
  const btVector3& scale = o->getCollisionShape()->getLocalScaling();
  for (int i = 0; i < 3; ++i) {
    b.lo[i] = proxy->m_aabbMin[i];
    b.hi[i] = proxy->m_aabbMax[i];
    b.scale[i] = scale[i];
  }
  b.shape = o->getCollisionShape();
  b.proxy = proxy;
  b.known = true;
}

// The bounds a full update would compute are the ones the broadphase already holds.
bool bounds_unchanged(const Actor::Bounds& b, const btCollisionObject* o) {
  auto* proxy = static_cast<const btDbvtProxy*>(o->getBroadphaseHandle());
  // The proxy's address and box are compared as well as the inputs, so a refreshed proxy or a box
  // written by other code leads to a full update. The pose is compared byte by byte; a difference
  // in representation alone merely costs that update.
  if (!b.known || b.proxy != proxy || b.shape != o->getCollisionShape()) return false;
  if (std::memcmp(b.pose, &o->getWorldTransform(), sizeof b.pose) != 0) return false;
  const btVector3& scale = o->getCollisionShape()->getLocalScaling();
  for (int i = 0; i < 3; ++i)
    if (b.lo[i] != proxy->m_aabbMin[i] || b.hi[i] != proxy->m_aabbMax[i] || b.scale[i] != scale[i]) return false;
  return true;
}

}  // namespace

void PhysicsModule::set_static_bounds_kept(bool on) { w_->world.keep_static_bounds = on; }

void PhysicsModule::set_ray_box_list(bool on) { w_->rays.box_list = on; }
void PhysicsModule::set_wide_box_list(bool on) { w_->rays.wide_boxes = on; }

// Counted on both sides of the step, so a copy of the boxes made before it is out of date
// afterwards, and so is one made while it ran.
int DynamicsWorld::stepSimulation(btScalar step, int max_steps, btScalar fixed_step) {
  ++version;
  const int steps = btDiscreteDynamicsWorld::stepSimulation(step, max_steps, fixed_step);
  ++version;
  return steps;
}

void DynamicsWorld::addCollisionObject(btCollisionObject* o, int group, int mask) {
  ++version;
  btDiscreteDynamicsWorld::addCollisionObject(o, group, mask);
}

void DynamicsWorld::removeCollisionObject(btCollisionObject* o) {
  ++version;
  btDiscreteDynamicsWorld::removeCollisionObject(o);
}

void DynamicsWorld::removeRigidBody(btRigidBody* body) {
  ++version;
  btDiscreteDynamicsWorld::removeRigidBody(body);
}

// The library's pass predicts every awake body's motion to make swept contacts for the bodies
// that ask for them, and resets every body's hit fraction. No body of ours asks (none sets a
// swept-motion threshold), so unless one does, only the reset is left.
void DynamicsWorld::createPredictiveContacts(btScalar step) {
  bool swept = false;
  if (getDispatchInfo().m_useContinuous)
    for (int i = 0; i < m_nonStaticRigidBodies.size() && !swept; ++i)
      swept = m_nonStaticRigidBodies[i]->getCcdSquareMotionThreshold() != 0;
  if (swept) {
    btDiscreteDynamicsWorld::createPredictiveContacts(step);
    return;
  }
  // Clears predictive contacts that an earlier step may have made through the library's full pass,
  // which does the same before making new ones.
  releasePredictiveContacts();
  for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) m_nonStaticRigidBodies[i]->setHitFraction(1.f);
}

void DynamicsWorld::updateAabbs() {
  auto* bp = static_cast<btDbvtBroadphase*>(getBroadphase());
  static_assert(sizeof(Actor::Bounds::pose) == sizeof(btTransform));
  for (int i = 0; i < m_collisionObjects.size(); ++i) {
    btCollisionObject* o = m_collisionObjects[i];
    if (!m_forceUpdateAllAabbs && !o->isActive()) continue;
    auto* a = static_cast<Actor*>(o->getUserPointer());
    const bool is_static = a && keep_static_bounds && o->getBroadphaseHandle() &&
                           (o->getCollisionFlags() & btCollisionObject::CF_STATIC_OBJECT);
    if (!is_static) {
      updateSingleAabb(o);
      continue;
    }
    auto* proxy = static_cast<btDbvtProxy*>(o->getBroadphaseHandle());
    // A proxy in the fixed set would move back to the moving set: the full update does that.
    if (proxy->stage != btDbvtBroadphase::STAGECOUNT && bounds_unchanged(a->bounds, o)) {
      // What the broadphase does for bounds its leaf already contains.
      ++bp->m_updates_call;
      // Refiling under the current stage keeps the proxy among the moving ones, as the library's
      // own update would; left in an old stage, it would be shifted to the fixed set.
      stage_remove(proxy, bp->m_stageRoots[proxy->stage]);
      proxy->stage = bp->m_stageCurrent;
      stage_append(proxy, bp->m_stageRoots[bp->m_stageCurrent]);
      continue;
    }
    updateSingleAabb(o);
    // Recorded after the full update, so the next step can take the short path if nothing has
    // changed.
    remember_bounds(a->bounds, o);
  }
}

// ---------------------------------------------------------------- the step

namespace {

// Pushes a hand-moved body object into Bullet; kinematic bodies get the velocity of the move.
void body_follow_object(RigidBody& b) {
  BodyImpl& bi = b.impl();
  Actor& a = bi.actor;
  btRigidBody& rb = *rigid(a);
  SceneObject& o = b.object();
  uint64_t stamp = transform_stamp(&o);
  // Nothing moved in the scene since the last sync. A kinematic body still holds the velocity of
  // its previous move, which has to be cleared or it would go on pushing what it touches.
  if (stamp == a.stamp) {
    if (bi.kinematic) {
      rb.setLinearVelocity(btVector3(0, 0, 0));
      rb.setAngularVelocity(btVector3(0, 0, 0));
    }
    return;
  }
  Vec3 p = o.transform().position();
  Quat q = o.transform().rotation();
  if (!is_finite(p) || !is_finite(q)) {
    log_error("physics: refused NaN or infinite position of '", o.path(), "'");
    o.transform().set_position_and_rotation(a.last_position, a.last_rotation);
  } else {
    if (bi.kinematic) {
      const float dt = Time::kPhysicsStep;
      // Velocity is the distance moved over one step: 0.1 m in a step of 0.02 s gives 5 m/s. A
      // dynamic body skips this block and is simply placed at the new pose with its velocity
      // unchanged.
      rb.setLinearVelocity(to_bt((p - a.last_position) / dt));
      Quat dq = q * glm::inverse(a.last_rotation);
      // q and -q are the same rotation, and w >= 0 picks the shorter way round. A change of 350
      // degrees has w = cos(175), below 0, and becomes 10 degrees the other way.
      if (dq.w < 0) dq = -dq;
      rb.setAngularVelocity(to_bt(glm::axis(dq) * (glm::angle(dq) / dt)));
    }
    rb.setWorldTransform(make_bt_transform(p, q));
    rb.setInterpolationWorldTransform(rb.getWorldTransform());
    rb.activate(true);
    a.last_position = p;
    a.last_rotation = q;
  }
  // Read again because the refused branch writes the transform, which would otherwise look like
  // another move next step.
  a.stamp = transform_stamp(&o);
}

}  // namespace

// Colliders on moving children follow their objects; scale changes rebuild shapes.
void PhysicsModule::sync_body_parts(RigidBody* b, bool body_moved) {
  BodyImpl& bi = b->impl();
  Actor& a = bi.actor;
  btRigidBody& rb = *rigid(a);
  SceneObject& o = b->object();
  // Collected first and refreshed after the loop, since refresh_collider erases from the list
  // being walked.
  std::vector<Collider*> rescaled;
  bool layers_changed = false;
  for (Collider* c : a.colliders) {
    ColliderImpl& ci = c->impl();
    if (c->object().layer() != ci.layer) {
      ci.layer = c->object().layer();
      layers_changed = true;
    }
    // Tells a part that moved relative to its body from one carried along by it. Without a
    // compound the single collider sits on the body's own object and has no separate placement to
    // update.
    bool part_moved = a.compound && ci.child_index >= 0 && transform_stamp(&c->object(), &o) != ci.child_stamp;
    if (!body_moved && !part_moved) continue;
    if (c->object().transform().lossy_scale() != ci.shape_scale) {
      rescaled.push_back(c);
      continue;
    }
    if (!part_moved) continue;
    ci.child_stamp = transform_stamp(&c->object(), &o);
    // Uses the last pose, which body_follow_object has just brought up to date in the same pass.
    a.compound->updateChildTransform(ci.child_index, child_transform(*c, a.last_position, a.last_rotation), false);
    a.compound->recalculateLocalAabb();
    rb.activate(true);  // a moved part may now touch something
  }
  for (Collider* c : rescaled) refresh_collider(c);
  // A body made dirty by a rescaled part is left out: rebuild_body computes its layers anyway.
  if (layers_changed && !bi.dirty) {
    compute_layers(*w_, a);
    w_->world.refreshBroadphaseProxy(&rb);
  }
}

// A static or trigger collider follows its object.
bool PhysicsModule::sync_loose(Collider* c) {
  ColliderImpl& ci = c->impl();
  Actor& a = ci.own;
  if (c->object().layer() != ci.layer) {
    ci.layer = c->object().layer();
    compute_layers(*w_, a);
    w_->world.refreshBroadphaseProxy(a.object.get());
  }
  uint64_t stamp = transform_stamp(&c->object());
  if (stamp == a.stamp) return true;
  // The scale is built into the shape, so a new scale means a new shape and placement, done by the
  // second flush of the step.
  if (c->object().transform().lossy_scale() != ci.shape_scale) {
    refresh_collider(c);
    return false;  // it left the list
  }
  Vec3 p;
  Quat q;
  collider_pose(*c, p, q);
  if (!is_finite(p) || !is_finite(q)) {
    log_error("physics: refused NaN or infinite position of '", c->object().path(), "'");
    Transform& t = c->object().transform();
    t.set_rotation(a.last_rotation);
    // Solves collider_pose backwards, so that the shape's origin and not the object's lands on the
    // last good position. With centre (0, 1, 0), scale 2, no rotation and last position (0, 5, 0),
    // the object goes to (0, 3, 0).
    t.set_position(a.last_position - a.last_rotation * (ci.shape.local_center * t.lossy_scale()));
  } else {
    a.object->setWorldTransform(make_bt_transform(p, q));
    a.object->setInterpolationWorldTransform(a.object->getWorldTransform());
    // Goes through update_bounds so that the version advances and rays notice that their copy of
    // the boxes is old.
    w_->world.update_bounds(a.object.get());
    a.last_position = p;
    a.last_rotation = q;
  }
  a.stamp = transform_stamp(&c->object());
  return true;
}

void PhysicsModule::sync_before_step() {
  for (size_t i = 0; i < w_->bodies.size(); ++i) {
    RigidBody* b = w_->bodies[i];
    BodyImpl& bi = b->impl();
    if (bi.dirty) continue;
    apply_body_fields(b);  // may rebuild the body
    if (bi.dirty) continue;
    uint64_t before = bi.actor.stamp;
    body_follow_object(*b);
    // Taken after scene writes have reached Bullet and before the solver changes them; contact
    // events use it for relative velocity.
    bi.step_velocity = from_bt(rigid(bi.actor)->getLinearVelocity());
    sync_body_parts(b, bi.actor.stamp != before);
  }
  // On false the collider has been erased from w_->loose, so the next one already sits at index i.
  for (size_t i = 0; i < w_->loose.size();)
    if (sync_loose(w_->loose[i])) ++i;
}

void PhysicsModule::sync_after_step() {
  for (RigidBody* b : w_->bodies) {
    BodyImpl& bi = b->impl();
    Actor& a = bi.actor;
    // Kinematic bodies are led by the scene, so nothing is copied back for them. Sleeping bodies
    // are skipped just below because the solver did not move them.
    if (bi.kinematic || bi.dirty || !a.in_world) continue;
    btRigidBody& rb = *rigid(a);
    if (!rb.isActive()) continue;
    const btTransform& t = rb.getWorldTransform();
    Vec3 p = from_bt(t.getOrigin());
    Quat q = from_bt(t.getRotation());
    Vec3 v = from_bt(rb.getLinearVelocity());
    Vec3 av = from_bt(rb.getAngularVelocity());
    if (!is_finite(p) || !is_finite(q) || !is_finite(v) || !is_finite(av)) {
      // Never let a blown-up solve reach the scene: put the body back where it was, at rest.
      log_error("physics: '", b->object().path(), "' reached a NaN or infinite state; reset");
      rb.setWorldTransform(make_bt_transform(a.last_position, a.last_rotation));
      rb.setLinearVelocity(btVector3(0, 0, 0));
      rb.setAngularVelocity(btVector3(0, 0, 0));
      p = a.last_position;
      q = a.last_rotation;
      v = av = Vec3(0);
    }
    SceneObject& o = b->object();
    o.transform().set_position_and_rotation(p, q);
    // Stamped after writing the transform, so that body_follow_object does not mistake the
    // solver's result for a move by game code.
    a.stamp = transform_stamp(&o);
    a.last_position = p;
    a.last_rotation = q;
    // Component and stored copy receive the same value, so only a later write makes
    // apply_body_fields push a velocity.
    b->velocity = bi.written_velocity = v;
    b->angular_velocity = bi.written_angular = av;
  }
}

void PhysicsModule::on_physics_step(World&) {
  using Clock = std::chrono::steady_clock;
  auto t0 = Clock::now();
  flush();
  sync_before_step();
  // Syncing may have queued rescaled colliders and taken their bodies out of the world; without
  // this second flush they would miss the step.
  flush();
  auto t1 = Clock::now();
  // With max_steps 0 Bullet advances once by exactly the given time and keeps no remainder for
  // later.
  w_->world.stepSimulation(Time::kPhysicsStep, 0, Time::kPhysicsStep);
  auto t2 = Clock::now();
  sync_after_step();
  // Runs after sync_after_step, so hooks see objects where the solver put them, and before
  // deliver_events, which reads the lists it fills.
  gather_contacts();
  deliver_events();
  auto t3 = Clock::now();
  w_->step_ms = std::chrono::duration<double, std::milli>(t2 - t1).count();
  w_->total_ms = std::chrono::duration<double, std::milli>(t3 - t0).count();
  ++w_->steps;
}

}  // namespace tf
