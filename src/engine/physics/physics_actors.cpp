// Building actors: the Bullet objects of lone colliders and of bodies with their colliders, made
// when the module flushes, and body fields written to them.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_internal.h"
#include "engine/physics/physics_module.h"
#include "engine/physics/physics_module_parts.h"
#include "engine/physics/rigid_body.h"
#include "engine/scene/world.h"

namespace tf {

// Turns scene colliders and rigid bodies into Bullet objects and carries later field edits across
// to them. The flush takes waiting colliders first: triggers and colliders without a body get an
// object of their own, while the rest join their nearest body's actor and mark that body dirty.
// Dirty bodies are then rebuilt: out of the world, new shape and state, back in. Between rebuilds,
// field edits are found by comparing the public fields with the copies in BodyImpl of what was
// last written, so whatever writes to Bullet must refresh those copies too.
btTransform child_transform(const Collider& c, const Vec3& body_pos, const Quat& body_rot) {
  Vec3 p;
  Quat q;
  collider_pose(c, p, q);
  Quat inv = glm::inverse(body_rot);
  return make_bt_transform(inv * (p - body_pos), glm::normalize(inv * q));
}

namespace {

// Per-second drag as Bullet's per-step damping factor.
float bullet_damping(float drag) {
  // Written as a negated test so that NaN gives 0 too, along with zero and negative drag.
  if (!(drag > 0)) return 0;
  const float dt = Time::kPhysicsStep;
  // Bullet multiplies velocity by (1 - damping)^dt each step, so the power 1/dt cancels out and a
  // step keeps exactly 1 / (1 + drag * dt). With a step of 0.02 s, drag 1 would keep 1/1.02, about
  // 98%.
  return clampf(1.f - std::pow(1.f / (1.f + drag * dt), 1.f / dt), 0.f, 1.f);
}

// Packs the six freeze flags into one value that can be compared at once: frozen position y and
// rotation z give 2 + 32 = 34.
uint8_t freeze_bits(const RigidBody& b) {
  return uint8_t((b.freeze_position_x << 0) | (b.freeze_position_y << 1) | (b.freeze_position_z << 2) |
                 (b.freeze_rotation_x << 3) | (b.freeze_rotation_y << 4) | (b.freeze_rotation_z << 5));
}

void place_loose(PhysicsWorld& w, Collider* c, RigidBody* body) {
  ColliderImpl& ci = c->impl();
  Actor& a = ci.own;
  a.trigger = c->is_trigger;
  a.single = c;
  // A solid collider gets here only when it has no body, so just triggers can carry one; they stay
  // separate objects instead of joining the body's shape.
  a.body = c->is_trigger ? body : nullptr;
  a.kind = ActorKind::Static;
  if (a.body) a.kind = body->is_kinematic ? ActorKind::Kinematic : ActorKind::Dynamic;
  a.anchor = &c->object();
  // A collider placed again keeps its object, so everything set below must be set each time.
  if (!a.object) a.object = std::make_unique<btCollisionObject>();
  btCollisionObject* o = a.object.get();
  o->setCollisionShape(ci.shape.shape.get());
  int flags = a.body ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
  if (a.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  o->setCollisionFlags(flags);
  o->forceActivationState(a.body ? DISABLE_DEACTIVATION : ACTIVE_TAG);
  o->setUserPointer(&a);
  Vec3 p;
  Quat q;
  collider_pose(*c, p, q);
  // The origin stands in on the physics side only; the scene transform is left as it was, unlike
  // in rebuild_body.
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
  compute_layers(w, a);
  w.world.addCollisionObject(o, 1, -1);
  a.in_world = true;
  ci.actor = &a;
  // -1 marks a shape that is not a child of a compound.
  ci.child_index = -1;
  w.loose.push_back(c);
  if (a.body) a.body->impl().triggers.push_back(c);
}

// Cleans the drag fields in place (negative or not finite becomes 0) before storing the copies. A
// NaN left in a field would differ from its copy forever and make apply_body_fields write again on
// every call.
void apply_damping_and_factors(RigidBody& b, btRigidBody& rb) {
  BodyImpl& bi = b.impl();
  float drag = std::isfinite(b.drag) ? std::max(0.f, b.drag) : 0.f;
  float angular = std::isfinite(b.angular_drag) ? std::max(0.f, b.angular_drag) : 0.f;
  b.drag = drag;
  b.angular_drag = angular;
  rb.setDamping(bullet_damping(drag), bullet_damping(angular));
  // A frozen axis gets factor 0 and a free one 1, which Bullet multiplies into the forces and
  // impulses on that axis.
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

// Works from bi.mass, the last accepted mass, not from the public field. Kinematic bodies get mass
// 0, which Bullet takes as immovable by forces.
void apply_mass(RigidBody& b, btRigidBody& rb) {
  BodyImpl& bi = b.impl();
  if (b.is_kinematic) {
    rb.setMassProps(0, btVector3(0, 0, 0));
  } else {
    btVector3 inertia(0, 0, 0);
    if (rb.getCollisionShape() == bi.actor.empty.get()) {
      // An empty compound has no volume to work inertia out from, so the body turns like a solid
      // unit cube: mass 12 gives 2 about each axis.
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
  // The bare shape has no offset of its own, so it serves only when the collider is on the body's
  // own object and its centre is zero; otherwise a compound has to hold the offset.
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
      // The index is the same in the compound and in a.colliders, so that list must keep its order
      // until the next rebuild.
      c->impl().child_index = int(i);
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
  // Bullet sorts a body into its lists by its flags on adding, so the body leaves the world before
  // its shape and flags change.
  if (a.in_world) w.world.removeRigidBody(rigid(a));
  a.in_world = false;
  // Colliders that were unregistered or now belong to another actor are dropped here, then the
  // rest are sorted by id so that child order does not depend on the order of joining.
  std::erase_if(a.colliders, [&a](Collider* c) { return !c->impl().registered || c->impl().actor != &a; });
  std::sort(a.colliders.begin(), a.colliders.end(), [](Collider* x, Collider* y) { return x->id() < y->id(); });
  SceneObject& o = b->object();
  Vec3 bp = o.transform().position();
  Quat bq = o.transform().rotation();
  if (!is_finite(bp) || !is_finite(bq)) {
    log_error("physics: refused NaN or infinite position of '", o.path(), "'");
    // Falls back to the last pose that was accepted and writes it to the scene as well, so both
    // sides agree.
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
  // The pose goes in before apply_mass, whose updateInertiaTensor turns the inertia by the body's
  // current rotation.
  rb.setWorldTransform(make_bt_transform(bp, bq));
  rb.setInterpolationWorldTransform(rb.getWorldTransform());
  apply_mass(*b, rb);
  // Must follow apply_mass: Bullet's setMassProps raises the static flag for mass 0, which would
  // otherwise stay on a kinematic body.
  int flags = rb.getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
  if (b->is_kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
  rb.setCollisionFlags(flags);
  rb.forceActivationState(b->is_kinematic ? DISABLE_DEACTIVATION : ACTIVE_TAG);
  rb.setDeactivationTime(0);
  // One bad vector resets both velocities.
  bool finite_v = is_finite(b->velocity) && is_finite(b->angular_velocity);
  if (!finite_v) {
    log_error("physics: refused NaN or infinite velocity on '", o.path(), "'");
    b->velocity = Vec3(0);
    b->angular_velocity = Vec3(0);
  }
  rb.setLinearVelocity(b->is_kinematic ? btVector3(0, 0, 0) : to_bt(b->velocity));
  rb.setAngularVelocity(b->is_kinematic ? btVector3(0, 0, 0) : to_bt(b->angular_velocity));
  // The copies take the public fields even for a kinematic body, whose velocity in Bullet is zero.
  bi.written_velocity = b->velocity;
  bi.written_angular = b->angular_velocity;
  bi.step_velocity = b->velocity;
  bi.kinematic = b->is_kinematic;
  apply_damping_and_factors(*b, rb);
  compute_layers(w, a);
  // Set before adding, because addRigidBody gives a dynamic body the world's gravity unless this
  // flag is up.
  rb.setFlags((rb.getFlags() & ~BT_DISABLE_WORLD_GRAVITY) | (b->use_gravity ? 0 : BT_DISABLE_WORLD_GRAVITY));
  w.world.addRigidBody(&rb, 1, -1);
  apply_gravity(w, *b, rb);
  a.in_world = true;
  a.stamp = transform_stamp(&o);
  a.last_position = bp;
  a.last_rotation = bq;
  // Triggers under the body have their own actors, which must follow a switch between kinematic
  // and dynamic.
  for (Collider* t : bi.triggers) t->impl().own.kind = a.kind;
}

// Hands a body's changed velocity field (`what`) to Bullet through `set` and wakes the body, or
// refuses a NaN or infinite one: the field goes back to what Bullet was last given.
template <typename Set>
void write_velocity(RigidBody& b, Vec3& field, Vec3& written, const char* what, Set&& set) {
  // NaN is unequal to everything, itself included, so it gets past this test and is refused below.
  if (field == written) return;
  if (is_finite(field)) {
    set(to_bt(field));
    rigid(b.impl().actor)->activate(true);
    written = field;
  } else {
    log_error("physics: refused NaN or infinite ", what, " on '", b.object().path(), "'");
    field = written;
  }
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
      // A collider queued twice is handled once, since the first pass gives it an actor.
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
        // The flag keeps a body to one entry in the list however many colliders join it in a
        // round.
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

void PhysicsModule::apply_body_fields(RigidBody* b) {
  BodyImpl& bi = b->impl();
  // A dirty body is left for the flush to rebuild.
  if (!bi.registered || bi.dirty || !bi.actor.object) return;
  btRigidBody& rb = *rigid(bi.actor);
  // Kinematic state reaches into mass, flags, activation and velocity, so the whole body is
  // rebuilt.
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
    write_velocity(*b, b->velocity, bi.written_velocity, "velocity",
                   [&](const btVector3& v) { rb.setLinearVelocity(v); });
    write_velocity(*b, b->angular_velocity, bi.written_angular, "angular velocity",
                   [&](const btVector3& v) { rb.setAngularVelocity(v); });
  }
}

}  // namespace tf
