// Contacts and trigger overlaps: gathered from Bullet's manifolds after each step, compared with
// the previous step's pairs, and delivered as begin / stay / end in collider-pair order.
#include <algorithm>

#include "engine/physics/collider.h"
#include "engine/physics/contact.h"
#include "engine/physics/physics_internal.h"
#include "engine/physics/physics_module.h"
#include "engine/physics/rigid_body.h"
#include "engine/scene/world.h"

namespace tf {

namespace {

// A trigger answers with the body it rides on. A lone static collider, or one still waiting for an
// actor, gives null, so callers have to accept null.
RigidBody* body_of(const Collider* c) {
  const Actor* a = c->impl().actor;
  return a ? a->body : nullptr;
}

// step_velocity was recorded before the solver ran, so hooks see the speed of the impact and not
// what the solver left of it. A collider without a body counts as standing still.
Vec3 velocity_of(const Collider* c) {
  RigidBody* b = body_of(c);
  return b ? b->impl().step_velocity : Vec3(0);
}

// The actor's flag is what Bullet was set up with, so it wins over the component field, which game
// code may have changed since. The field answers while the collider has no actor.
bool is_trigger_collider(const Collider* c) {
  const Actor* a = c->impl().actor;
  return a ? a->trigger : c->is_trigger;
}

// Calls `fn` on each component of the collider's object, and of its body's object when that is
// another object. Components of an object leaving the world (`leaving`) get the call even though
// they are no longer active.
template <typename Fn>
void for_each_receiver(World& world, Collider* c, bool leaving, const char* hook, Fn&& fn) {
  SceneObject* targets[2] = {&c->object(), nullptr};
  if (RigidBody* b = body_of(c); b && &b->object() != targets[0]) targets[1] = &b->object();
  for (SceneObject* o : targets) {
    if (!o) continue;
    // Indexed, with the size read again on each round, because a hook may change the component
    // list while it is being walked.
    for (size_t i = 0; i < o->components().size(); ++i) {
      Component* comp = o->components()[i].get();
      if (leaving ? !comp->enabled() : !comp->is_active_and_enabled()) continue;
      world.guarded(comp, hook, [&] { fn(*comp); });
    }
  }
}

void deliver_trigger(World& world, EventKind kind, Collider* self, Collider* other, bool leaving) {
  TriggerContact t;
  t.collider = other;
  t.object = &other->object();
  t.this_collider = self;
  switch (kind) {
    case EventKind::Begin:
      for_each_receiver(world, self, leaving, "on_trigger_begin", [&](Component& c) { c.on_trigger_begin(t); });
      break;
    case EventKind::Stay:
      for_each_receiver(world, self, leaving, "on_trigger_stay", [&](Component& c) { c.on_trigger_stay(t); });
      break;
    case EventKind::End:
      for_each_receiver(world, self, leaving, "on_trigger_end", [&](Component& c) { c.on_trigger_end(t); });
      break;
  }
}

// Fills the shared `col` from one collider's point of view and then calls its receivers; the
// contents last until the next delivery refills them. End events pass an empty range (first equals
// last), so contacts is empty and the normal comes from a zero sum.
void deliver_collision(World& world, EventKind kind, Collider* self, Collider* other, const RawPoint* first,
                       const RawPoint* last, bool flip, Collision& col, bool leaving) {
  col.collider = other;
  col.object = &other->object();
  col.rigidbody = body_of(other);
  col.this_collider = self;
  col.contacts.clear();
  Vec3 sum(0);
  for (const RawPoint* p = first; p != last; ++p) {
    ContactPoint cp;
    cp.point = p->point;
    // Stored normals point toward the pair's first collider, which is delivered with flip false.
    // The second gets them negated, so each side sees a normal pointing toward itself: (0, 1, 0)
    // for one becomes (0, -1, 0) for the other.
    cp.normal = flip ? -p->normal : p->normal;
    cp.separation = p->separation;
    sum += cp.normal;
    col.contacts.push_back(cp);
  }
  col.normal = safe_normalize(sum);
  col.relative_velocity = velocity_of(other) - velocity_of(self);
  switch (kind) {
    case EventKind::Begin:
      for_each_receiver(world, self, leaving, "on_collision_begin", [&](Component& c) { c.on_collision_begin(col); });
      break;
    case EventKind::Stay:
      for_each_receiver(world, self, leaving, "on_collision_stay", [&](Component& c) { c.on_collision_stay(col); });
      break;
    case EventKind::End:
      for_each_receiver(world, self, leaving, "on_collision_end", [&](Component& c) { c.on_collision_end(col); });
      break;
  }
}

}  // namespace

void PhysicsModule::gather_contacts() {
  auto& raw = w_->raw_points;
  raw.clear();
  btCollisionDispatcher& d = w_->dispatcher;
  const int manifolds = d.getNumManifolds();
  // Every list of a step grows to twice what it may need when it falls short (a manifold holds at
  // most four points), so a battle's steady steps reuse their memory.
  const size_t most_points = static_cast<size_t>(manifolds) * 4;
  if (raw.capacity() < most_points) raw.reserve(most_points * 2);
  for (int m = 0; m < manifolds; ++m) {
    btPersistentManifold* man = d.getManifoldByIndexInternal(m);
    const int n = man->getNumContacts();
    if (n == 0) continue;
    auto* a0 = static_cast<Actor*>(man->getBody0()->getUserPointer());
    auto* a1 = static_cast<Actor*>(man->getBody1()->getUserPointer());
    if (!a0 || !a1) continue;
    for (int i = 0; i < n; ++i) {
      const btManifoldPoint& pt = man->getContactPoint(i);
      if (pt.getDistance() > kTouchDistance) continue;
      Collider* c0 = collider_of(a0, pt.m_index0);
      Collider* c1 = collider_of(a1, pt.m_index1);
      if (!c0 || !c1 || c0 == c1 || !colliders_may_touch(c0, c1)) continue;
      RawPoint rp;
      Vec3 mid = (from_bt(pt.getPositionWorldOnA()) + from_bt(pt.getPositionWorldOnB())) * 0.5f;
      Vec3 normal = from_bt(pt.m_normalWorldOnB);  // from body 1 toward body 0
      if (c0->id() < c1->id()) {
        rp = {PairKey{c0->id(), c1->id()}, c0, c1, mid, normal, pt.getDistance()};
      } else {
        rp = {PairKey{c1->id(), c0->id()}, c1, c0, mid, -normal, pt.getDistance()};
      }
      rp.seq = static_cast<uint32_t>(raw.size());
      raw.push_back(rp);
    }
  }
  // Sorted by pair, points of a pair in the order found (no temporary buffer, unlike a stable sort).
  std::sort(raw.begin(), raw.end(), [](const RawPoint& x, const RawPoint& y) {
    return x.key < y.key || (x.key == y.key && x.seq < y.seq);
  });

  // Merge with the previous step's pairs into begin / stay / end events.
  auto& next = w_->next_pairs;
  auto& events = w_->events;
  next.clear();
  events.clear();
  const auto& prev = w_->pairs;
  const size_t most_pairs = raw.size() + prev.size();
  if (next.capacity() < most_pairs) next.reserve(most_pairs * 2);
  if (events.capacity() < most_pairs) events.reserve(most_pairs * 2);
  size_t i = 0, j = 0;
  while (i < raw.size() || j < prev.size()) {
    bool have_new = i < raw.size();
    bool have_old = j < prev.size();
    if (have_new && (!have_old || raw[i].key <= prev[j].key)) {
      size_t k = i;
      while (k < raw.size() && raw[k].key == raw[i].key) ++k;
      bool trigger = is_trigger_collider(raw[i].a) || is_trigger_collider(raw[i].b);
      bool stay = have_old && prev[j].key == raw[i].key;
      next.push_back({raw[i].key, raw[i].a, raw[i].b, trigger});
      events.push_back({stay ? EventKind::Stay : EventKind::Begin, raw[i].key, raw[i].a, raw[i].b, trigger, i, k});
      if (stay) ++j;
      i = k;
    } else {
      events.push_back({EventKind::End, prev[j].key, prev[j].a, prev[j].b, prev[j].trigger, 0, 0});
      ++j;
    }
  }
  w_->pairs.swap(next);
}

void PhysicsModule::deliver_events() {
  if (!world_) return;
  Collision& col = w_->delivery_collision;
  // Hooks may deactivate objects (their pairs then end at once) or add events; index the list.
  auto events = std::move(w_->events);
  w_->events.clear();
  for (const PairEvent& e : events) {
    Collider* a = e.a.get();
    Collider* b = e.b.get();
    if (!a || !b) continue;
    if (e.kind != EventKind::End) {
      // Skip pairs that ended while earlier events were delivered.
      auto it = std::lower_bound(w_->pairs.begin(), w_->pairs.end(), e.key,
                                 [](const PairState& p, const PairKey& k) { return p.key < k; });
      if (it == w_->pairs.end() || it->key != e.key) continue;
    }
    const RawPoint* first = w_->raw_points.data() + e.first;
    const RawPoint* last = w_->raw_points.data() + e.last;
    if (e.trigger) {
      deliver_trigger(*world_, e.kind, a, b, false);
      deliver_trigger(*world_, e.kind, b, a, false);
    } else {
      deliver_collision(*world_, e.kind, a, b, first, last, false, col, false);
      deliver_collision(*world_, e.kind, b, a, first, last, true, col, false);
    }
  }
  if (w_->events.empty()) {  // keep the list's memory for the next step
    events.clear();
    w_->events.swap(events);
  }
}

void PhysicsModule::end_contacts_of(Collider* c) {
  auto lease = w_->pair_lists.borrow();  // its hooks may end more contacts
  std::vector<PairState>& ended = *lease;
  ended.clear();
  if (ended.capacity() < w_->pairs.size()) ended.reserve(w_->pairs.size() * 2);
  std::erase_if(w_->pairs, [&](const PairState& p) {
    if (p.a.get() != c && p.b.get() != c) return false;
    ended.push_back(p);
    return true;
  });
  if (!world_) return;
  Collision& col = w_->delivery_collision;
  for (const PairState& p : ended) {
    Collider* a = p.a.get();
    Collider* b = p.b.get();
    if (!a || !b) continue;
    if (p.trigger) {
      deliver_trigger(*world_, EventKind::End, a, b, a == c);
      deliver_trigger(*world_, EventKind::End, b, a, b == c);
    } else {
      deliver_collision(*world_, EventKind::End, a, b, nullptr, nullptr, false, col, a == c);
      deliver_collision(*world_, EventKind::End, b, a, nullptr, nullptr, true, col, b == c);
    }
  }
}

}  // namespace tf
