// Registration: colliders and bodies join and leave the module; colliders wait for a home
// (their body, or a place of their own) until the next flush.
#include <algorithm>

#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/physics_internal.h"
#include "engine/physics/physics_module.h"
#include "engine/physics/physics_module_parts.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/spare_meshes.h"
#include "engine/scene/world.h"

namespace tf {

RigidBody* nearest_body(const Collider& c) {
  for (const SceneObject* o = &c.object(); o; o = o->parent())
    for (auto& comp : o->components())
      if (auto* b = dynamic_cast<RigidBody*>(comp.get()); b && b->impl().registered) return b;
  return nullptr;
}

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

void ensure_shape(Collider& c) {
  ColliderImpl& ci = c.impl();
  Vec3 scale = c.object().transform().lossy_scale();
  uint64_t h = c.shape_hash() ^ (c.is_trigger ? 0x5bd1e995ull : 0);
  if (ci.shape_built && h == ci.shape_hash && scale == ci.shape_scale) return;
  ShapeData fresh;
  if (SpareMeshes::process().take(h, scale, fresh) || take_shape_built_ahead(h, scale, fresh)) {
    fresh.shape->setUserPointer(&c);
    ci.shape = std::move(fresh);
    ci.shape_built = true;
    ci.shape_hash = h;
    ci.shape_scale = scale;
    return;
  }
  c.build_shape(fresh, scale);
  if (!fresh.shape) fresh.shape = std::make_unique<btSphereShape>(0.001f);
  fresh.shape->setUserPointer(&c);
  ci.shape = std::move(fresh);
  ci.shape_built = true;
  ci.shape_hash = h;
  ci.shape_scale = scale;
}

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
    SpareMeshes::process().keep(ci);
    return;
  }
  const bool loose = ci.actor == &ci.own;
  detach_collider(*w_, c);
  if (loose) SpareMeshes::process().keep(ci);
  ci.registered = false;
  --w_->collider_count;
  std::erase_if(w_->pairs, [c](const PairState& p) { return p.a.get() == c || p.b.get() == c; });
}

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
  triggers->assign(bi.triggers.begin(), bi.triggers.end());
  for (Collider* t : *triggers) {
    detach_collider(*w_, t);
    w_->homeless.emplace_back(t);
  }
  bi.triggers.clear();
  bi.registered = false;
  bi.dirty = false;
  size_t i = bi.index;
  w_->bodies[i] = w_->bodies.back();
  w_->bodies[i]->impl().index = i;
  w_->bodies.pop_back();
  w_->dirty = true;
}

}  // namespace tf
