/*
 * Links a component's public fields to a Bullet rigid body owned through the physics module.
 * Activation and deactivation hand the component to that module; calls that push or query the body
 * first fetch it through live_body, which brings it up to date and returns null when there is
 * nothing to act on. Velocity changes that take effect at once are copied back into the public
 * fields, so callers read the new values before the next step. An explosion is reduced to
 * closest_point followed by add_force_at_position.
 */
#include "engine/physics/rigid_body.h"

#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkPairDetector.h>
#include <BulletCollision/NarrowPhaseCollision/btPointCollector.h>
#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>

#include <cmath>

#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_internal.h"
#include "engine/physics/physics_module.h"
#include "engine/scene/world.h"

namespace tf {

// The strings are the names the fields and the handler are known by outside C++; renaming a member
// here does not change them.
TF_COMPONENT_TYPE(RigidBody) {
  t.field("mass", &RigidBody::mass);
  t.field("velocity", &RigidBody::velocity);
  t.field("angular_velocity", &RigidBody::angular_velocity);
  t.field("use_gravity", &RigidBody::use_gravity);
  t.field("is_kinematic", &RigidBody::is_kinematic);
  t.field("drag", &RigidBody::drag);
  t.field("angular_drag", &RigidBody::angular_drag);
  t.field("freeze_position_x", &RigidBody::freeze_position_x);
  t.field("freeze_position_y", &RigidBody::freeze_position_y);
  t.field("freeze_position_z", &RigidBody::freeze_position_z);
  t.field("freeze_rotation_x", &RigidBody::freeze_rotation_x);
  t.field("freeze_rotation_y", &RigidBody::freeze_rotation_y);
  t.field("freeze_rotation_z", &RigidBody::freeze_rotation_z);
  t.handler("WakeUp", &RigidBody::wake_up);
}

namespace {

// Callers must handle null: it is returned for an unregistered body and for one outside the Bullet
// world. The order matters, since flush() runs before in_world is read and the fields are applied
// before the pointer is handed out.
btRigidBody* live_body(const RigidBody& b) {
  BodyImpl& bi = b.impl();
  if (!bi.registered) return nullptr;
  if (bi.module) bi.module->flush();
  if (!bi.actor.in_world) return nullptr;
  // Field writes since the last step count before anything else acts on the body.
  bi.module->apply_body_fields(const_cast<RigidBody*>(&b));
  // Tested again because the body was handed to the module since the last test.
  if (!bi.actor.in_world) return nullptr;
  return static_cast<btRigidBody*>(bi.actor.object.get());
}

}  // namespace

RigidBody::RigidBody() : impl_(std::make_unique<BodyImpl>()) {}

// Covers a body destroyed while still registered, so the module is told before impl_ is freed.
RigidBody::~RigidBody() {
  if (impl_->registered && impl_->module) impl_->module->remove_body(this);
}

// A world without a physics module is accepted quietly: nothing is added and no error is logged.
void RigidBody::on_activate() {
  if (auto* m = world().module<PhysicsModule>()) m->add_body(this);
}

void RigidBody::on_deactivate() {
  if (impl_->module) impl_->module->remove_body(this);
}

bool RigidBody::in_physics() const { return impl_->registered; }

bool RigidBody::check_finite(const Vec3& v, const char* what) const {
  if (is_finite(v)) return true;
  log_error("physics: refused NaN or infinite ", what, " on '", object().path(), "'");
  return false;
}

void RigidBody::set_mass(float kilograms) {
  // The negated comparison also catches NaN, for which every comparison is false; infinity passes
  // it and needs the second test. A refused value leaves the old mass in place.
  if (!(kilograms > 0) || !std::isfinite(kilograms)) {
    log_error("physics: refused mass ", kilograms, " on '", object().path(), "' (kept ", mass, ")");
    return;
  }
  mass = kilograms;
  if (impl_->registered && impl_->module) impl_->module->apply_body_fields(this);
}

void RigidBody::set_velocity(const Vec3& v) {
  if (!check_finite(v, "velocity")) return;
  velocity = v;
  // The field is stored even when there is no live body or the body is kinematic; only the direct
  // write to Bullet is skipped.
  if (btRigidBody* rb = live_body(*this); rb && !is_kinematic) {
    rb->setLinearVelocity(to_bt(v));
    // Bullet does not move a sleeping body, so a new velocity would have no effect without waking
    // it.
    rb->activate(true);
    // Keeps the recorded copy equal to the field and to the body.
    impl_->written_velocity = v;
  }
}

void RigidBody::set_angular_velocity(const Vec3& w) {
  if (!check_finite(w, "angular velocity")) return;
  angular_velocity = w;
  if (btRigidBody* rb = live_body(*this); rb && !is_kinematic) {
    rb->setAngularVelocity(to_bt(w));
    rb->activate(true);
    impl_->written_angular = w;
  }
}

void RigidBody::set_freeze_rotation(bool frozen) {
  freeze_rotation_x = freeze_rotation_y = freeze_rotation_z = frozen;
  if (impl_->registered && impl_->module) impl_->module->apply_body_fields(this);
}

namespace {

// Reads velocities back after an impulse so the fields match the body at once.
void mirror_velocity(RigidBody& b, btRigidBody& rb) {
  // Field and recorded copy take the same value, so they do not differ after the impulse.
  b.velocity = b.impl().written_velocity = from_bt(rb.getLinearVelocity());
  b.angular_velocity = b.impl().written_angular = from_bt(rb.getAngularVelocity());
}

}  // namespace

void RigidBody::add_force(const Vec3& force, ForceMode mode) {
  if (!check_finite(force, "force")) return;
  btRigidBody* rb = live_body(*this);
  if (!rb || is_kinematic) return;
  btVector3 f = to_bt(force);
  switch (mode) {
    case ForceMode::Force: rb->applyCentralForce(f); break;
    // Bullet divides by mass, so multiplying by it first cancels out. With mass 4, a
    // VelocityChange of 1 becomes an impulse of 4 and adds 1 unit per second.
    case ForceMode::Acceleration: rb->applyCentralForce(f * impl_->mass); break;
    case ForceMode::Impulse: rb->applyCentralImpulse(f); break;
    case ForceMode::VelocityChange: rb->applyCentralImpulse(f * impl_->mass); break;
  }
  rb->activate(true);
  // Force and Acceleration only add to the force Bullet integrates in the next step, so there is
  // no new velocity to read back yet.
  if (mode == ForceMode::Impulse || mode == ForceMode::VelocityChange) mirror_velocity(*this, *rb);
}

void RigidBody::add_torque(const Vec3& torque, ForceMode mode) {
  if (!check_finite(torque, "torque")) return;
  btRigidBody* rb = live_body(*this);
  if (!rb || is_kinematic) return;
  btVector3 t = to_bt(torque);
  switch (mode) {
    case ForceMode::Force: rb->applyTorque(t); break;
    case ForceMode::Impulse: rb->applyTorqueImpulse(t); break;
    // Mass-free modes change the angular velocity directly (about the free axes).
    case ForceMode::Acceleration:
      // One call adds one physics step's worth of acceleration at once, unlike Acceleration in
      // add_force, which waits for the step. The angular factor is zero on a locked axis, which
      // drops that part of the torque.
      rb->setAngularVelocity(rb->getAngularVelocity() + t * rb->getAngularFactor() * Time::kPhysicsStep);
      break;
    case ForceMode::VelocityChange:
      rb->setAngularVelocity(rb->getAngularVelocity() + t * rb->getAngularFactor());
      break;
  }
  rb->activate(true);
  if (mode != ForceMode::Force) mirror_velocity(*this, *rb);
}

void RigidBody::add_force_at_position(const Vec3& force, const Vec3& point, ForceMode mode) {
  if (!check_finite(force, "force") || !check_finite(point, "force position")) return;
  btRigidBody* rb = live_body(*this);
  if (!rb || is_kinematic) return;
  btVector3 f = to_bt(force);
  // Bullet expects the offset from the centre of mass along world axes, not a world point. A zero
  // offset gives a pure push without turning.
  btVector3 rel = to_bt(point) - rb->getCenterOfMassPosition();
  switch (mode) {
    case ForceMode::Force: rb->applyForce(f, rel); break;
    case ForceMode::Acceleration: rb->applyForce(f * impl_->mass, rel); break;
    case ForceMode::Impulse: rb->applyImpulse(f, rel); break;
    case ForceMode::VelocityChange: rb->applyImpulse(f * impl_->mass, rel); break;
  }
  rb->activate(true);
  if (mode == ForceMode::Impulse || mode == ForceMode::VelocityChange) mirror_velocity(*this, *rb);
}

void RigidBody::add_explosion_force(float force, const Vec3& center, float radius, float upwards_modifier,
                                    ForceMode mode) {
  if (!std::isfinite(force) || !std::isfinite(radius) || !std::isfinite(upwards_modifier) ||
      !is_finite(center)) {
    log_error("physics: refused NaN or infinite explosion force on '", object().path(), "'");
    return;
  }
  if (!live_body(*this) || is_kinematic) return;
  Vec3 closest = closest_point(center);
  float distance = glm::length(closest - center);
  if (radius > 0 && distance > radius) return;
  // With force 100, radius 10 and the closest point 4 away, the fall-off is 0.6 and the push 60.
  // Distance is measured from the real centre, so upwards_modifier changes the direction only.
  float falloff = radius > 0 ? 1.f - distance / radius : 1.f;
  Vec3 origin = center - Vec3(0, upwards_modifier, 0);
  Vec3 dir = closest - origin;
  // The closest point equals the centre when the explosion is inside the body, which leaves no
  // direction to normalize. The object's position is tried next, then straight up.
  if (glm::length(dir) < 1e-5f) dir = position() - origin;
  if (glm::length(dir) < 1e-5f) dir = kUp;
  add_force_at_position(glm::normalize(dir) * (force * falloff), closest, mode);
}

Vec3 RigidBody::position() const { return object().transform().position(); }

// Takes the nearest result over the body's shapes, and falls back to the object's position when
// there is no live body or no shape gives a result.
Vec3 RigidBody::closest_point(const Vec3& point) const {
  btRigidBody* rb = live_body(*this);
  if (!rb) return position();
  const Actor& a = impl_->actor;
  bool found = false;
  float best = 0;
  Vec3 best_point = position();
  auto consider = [&](const btCollisionShape* shape, const btTransform& t) {
    Vec3 p;
    // Stays 0 for other shapes, so the squared-distance test below can never pass for them. A
    // sphere of radius 2 takes the shortcut within 1 unit of its centre.
    const float half_radius = shape->getShapeType() == SPHERE_SHAPE_PROXYTYPE
                                  ? 0.5f * static_cast<const btSphereShape*>(shape)->getRadius()
                                  : 0;
    if ((to_bt(point) - t.getOrigin()).length2() < half_radius * half_radius) {
      // Well inside a sphere the general query below finds a negative distance, so the point
      // itself; at the centre it gets there only after a long search (both shapes' cores are
      // one point).
      p = point;
    } else if (shape->isConvex()) {
      btVoronoiSimplexSolver simplex;
      btGjkEpaPenetrationDepthSolver epa;
      // A sphere of radius 0 stands for the query point, turning Bullet's shape-to-shape distance
      // search into a point query.
      btSphereShape probe(0);
      btGjkPairDetector gjk(static_cast<const btConvexShape*>(shape), &probe, &simplex, &epa);
      btGjkPairDetector::ClosestPointInput in;
      in.m_transformA = t;
      in.m_transformB.setIdentity();
      in.m_transformB.setOrigin(to_bt(point));
      btPointCollector out;
      gjk.getClosestPoints(in, out, nullptr);
      // Without a result this shape is skipped and the others still compete.
      if (!out.m_hasResult) return;
      // Inside the shape the closest point is the point itself.
      p = out.m_distance <= 0 ? point : from_bt(out.m_pointInWorld + out.m_normalOnBInWorld * out.m_distance);
    } else {
      // Shapes that are not convex answer with their world bounding box: the point is clamped to
      // it, and a point within the box comes back unchanged.
      btVector3 lo, hi;
      shape->getAabb(t, lo, hi);
      p = glm::clamp(point, from_bt(lo), from_bt(hi));
    }
    float d = glm::length(p - point);
    if (!found || d < best) {
      found = true;
      best = d;
      best_point = p;
    }
  };
  const btTransform& t = rb->getWorldTransform();
  if (a.compound) {
    // Child transforms are relative to the body, so each is combined with the body's world
    // transform first.
    for (int i = 0; i < a.compound->getNumChildShapes(); ++i)
      consider(a.compound->getChildShape(i), t * a.compound->getChildTransform(i));
  } else if (!a.colliders.empty()) {
    consider(rb->getCollisionShape(), t);
  }
  return best_point;
}

// A body outside the physics world counts as not sleeping.
bool RigidBody::is_sleeping() const {
  btRigidBody* rb = live_body(*this);
  return rb && !rb->isActive();
}

void RigidBody::wake_up() {
  if (btRigidBody* rb = live_body(*this)) rb->activate(true);
}

// Returns a copy, so the caller's list does not follow later changes to the body.
std::vector<Collider*> RigidBody::colliders() const {
  if (impl_->module) impl_->module->flush();
  return {impl_->actor.colliders.begin(), impl_->actor.colliders.end()};
}

}  // namespace tf
