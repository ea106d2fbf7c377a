// The step: moved objects and changed fields go into the world, the world steps, dynamic bodies
// are written back to their objects, then contacts are gathered and delivered.
#include <chrono>
#include <vector>

#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_internal.h"
#include "engine/physics/physics_module.h"
#include "engine/physics/physics_module_parts.h"
#include "engine/physics/rigid_body.h"
#include "engine/scene/world.h"

namespace tf {

namespace {

// Pushes a hand-moved body object into Bullet; kinematic bodies get the velocity of the move.
void body_follow_object(RigidBody& b) {
  BodyImpl& bi = b.impl();
  Actor& a = bi.actor;
  btRigidBody& rb = *rigid(a);
  SceneObject& o = b.object();
  uint64_t stamp = transform_stamp(&o);
  // The stamp is stored again after each write made here or by sync_after_step, so a difference
  // means something else moved the object since.
  if (stamp == a.stamp) {
    // A kinematic body that stayed put must lose the velocity of its last move, or it would go on
    // pushing what touches it.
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
    // The object goes back to the last accepted pose, and the Bullet body is left as it was.
    o.transform().set_position_and_rotation(a.last_position, a.last_rotation);
  } else {
    if (bi.kinematic) {
      const float dt = Time::kPhysicsStep;
      // A move of 0.5 units with a step of 0.02 s would give 25 units per second.
      rb.setLinearVelocity(to_bt((p - a.last_position) / dt));
      Quat dq = q * glm::inverse(a.last_rotation);
      // q and -q are the same rotation, but a negative w reads as an angle above 180 degrees.
      // Flipping takes the short way: a turn of 350 degrees becomes 10 degrees about the opposite
      // axis.
      if (dq.w < 0) dq = -dq;
      rb.setAngularVelocity(to_bt(glm::axis(dq) * (glm::angle(dq) / dt)));
    }
    rb.setWorldTransform(make_bt_transform(p, q));
    rb.setInterpolationWorldTransform(rb.getWorldTransform());
    rb.activate(true);
    a.last_position = p;
    a.last_rotation = q;
  }
  a.stamp = transform_stamp(&o);
}

}  // namespace

// Colliders on moving children follow their objects; scale changes rebuild shapes.
void PhysicsModule::sync_body_parts(RigidBody* b, bool body_moved) {
  BodyImpl& bi = b->impl();
  Actor& a = bi.actor;
  btRigidBody& rb = *rigid(a);
  SceneObject& o = b->object();
  // Rescaled colliders are set aside because refresh_collider erases them from a.colliders, which
  // would break the loop running over it.
  std::vector<Collider*> rescaled;
  bool layers_changed = false;
  for (Collider* c : a.colliders) {
    ColliderImpl& ci = c->impl();
    if (c->object().layer() != ci.layer) {
      ci.layer = c->object().layer();
      layers_changed = true;
    }
    bool part_moved = a.compound && ci.child_index >= 0 && transform_stamp(&c->object(), &o) != ci.child_stamp;
    if (!body_moved && !part_moved) continue;
    if (c->object().transform().lossy_scale() != ci.shape_scale) {
      rescaled.push_back(c);
      continue;
    }
    if (!part_moved) continue;
    ci.child_stamp = transform_stamp(&c->object(), &o);
    // The child's place is worked out against the pose body_follow_object has just stored, so that
    // call must come first. The false puts off the bounds update to the next line.
    a.compound->updateChildTransform(ci.child_index, child_transform(*c, a.last_position, a.last_rotation), false);
    a.compound->recalculateLocalAabb();
    rb.activate(true);  // a moved part may now touch something
  }
  for (Collider* c : rescaled) refresh_collider(c);
  // A refresh above takes the body out of the world and marks it dirty, so there is no proxy left
  // to refresh.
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
    // Undoes the centre offset to get back from the collider's pose to the object's position.
    // Without rotation, a last centre at y = 5, a local centre at y = 1 and a scale of 2 put the
    // object at y = 3.
    t.set_position(a.last_position - a.last_rotation * (ci.shape.local_center * t.lossy_scale()));
  } else {
    a.object->setWorldTransform(make_bt_transform(p, q));
    a.object->setInterpolationWorldTransform(a.object->getWorldTransform());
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
    // A dirty body waits for its rebuild, so its actor is not touched until flush has run.
    if (bi.dirty) continue;
    apply_body_fields(b);  // may rebuild the body
    if (bi.dirty) continue;
    // body_follow_object changes the stamp only when the object had moved, so comparing it
    // afterwards tells sync_body_parts whether the body moved.
    uint64_t before = bi.actor.stamp;
    body_follow_object(*b);
    // Taken before the solve, since collisions in the step change the body's velocity.
    bi.step_velocity = from_bt(rigid(bi.actor)->getLinearVelocity());
    sync_body_parts(b, bi.actor.stamp != before);
  }
  // On false the collider has been erased from the list, so the index stays and the size is read
  // again.
  for (size_t i = 0; i < w_->loose.size();)
    if (sync_loose(w_->loose[i])) ++i;
}

void PhysicsModule::sync_after_step() {
  for (RigidBody* b : w_->bodies) {
    BodyImpl& bi = b->impl();
    Actor& a = bi.actor;
    // Kinematic bodies are led by their objects, so nothing is written back for them.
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
    a.stamp = transform_stamp(&o);
    a.last_position = p;
    a.last_rotation = q;
    // Both copies get the same value, so a later write to the public field alone makes them
    // differ.
    b->velocity = bi.written_velocity = v;
    b->angular_velocity = bi.written_angular = av;
  }
}

void PhysicsModule::on_physics_step(World&) {
  using Clock = std::chrono::steady_clock;
  auto t0 = Clock::now();
  flush();
  sync_before_step();
  // The sync can send rescaled colliders back to the homeless list and mark bodies dirty; this
  // second flush lets them take part in this step.
  flush();
  auto t1 = Clock::now();
  // With zero substeps Bullet advances exactly once by the time given, without splitting it or
  // interpolating.
  w_->world.stepSimulation(Time::kPhysicsStep, 0, Time::kPhysicsStep);
  auto t2 = Clock::now();
  // Poses are written back before events go out, so hooks see objects where the step left them.
  sync_after_step();
  gather_contacts();
  deliver_events();
  auto t3 = Clock::now();
  // step_ms covers the Bullet step alone; total_ms adds both flushes, the syncs and the contact
  // work.
  w_->step_ms = std::chrono::duration<double, std::milli>(t2 - t1).count();
  w_->total_ms = std::chrono::duration<double, std::milli>(t3 - t0).count();
  ++w_->steps;
}

}  // namespace tf
