/*
 * Ties a collider component to the physics world through its ColliderImpl. Activation hands the
 * collider to the world's PhysicsModule; deactivation, destruction and refresh go through the
 * module pointer held in the impl and do nothing while it is null. Queries read the actor the
 * collider was placed in, which can still be null after registration.
 */
#include "engine/physics/collider.h"

#include <atomic>
#include <cstring>

#include "engine/physics/physics_internal.h"
#include "engine/physics/physics_module.h"
#include "engine/physics/rigid_body.h"
#include "engine/scene/world.h"

namespace tf {

namespace {
std::atomic<uint64_t> g_next_collider{1};
}  // namespace

TF_COMPONENT_TYPE(Collider) {
  t.field("is_trigger", &Collider::is_trigger);
  t.field("center", &Collider::center);
}

// Hashes bit patterns, so 0 and -0 differ; h is the seed that keeps shape kinds apart.
uint64_t hash_floats(uint64_t h, const float* data, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    uint32_t bits;
    std::memcpy(&bits, &data[i], sizeof bits);
    h = (h ^ bits) * 0x100000001B3ull;
  }
  return h;
}

void ignore_collision(Collider* a, Collider* b, bool ignore) {
  if (!a || !b) return;
  if (auto* m = a->world().module<PhysicsModule>()) m->ignore_collision(a, b, ignore);
}

// The atomic counter gives each collider its own id, starting at 1.
Collider::Collider() : impl_(std::make_unique<ColliderImpl>()) { impl_->seq = g_next_collider++; }

Collider::~Collider() {
  // Runs while impl_ is still alive; members are freed after this body.
  if (impl_->module) impl_->module->forget_collider(this);
}

uint64_t Collider::id() const { return impl_->seq; }

RigidBody* Collider::attached_rigidbody() const {
  const Actor* a = impl_->actor;
  if (!a) {
    // Not placed yet: the body it will join.
    if (!impl_->registered) return nullptr;
    // The nearest body in physics wins, starting with this object and going up through its
    // parents.
    for (const SceneObject* o = &object(); o; o = o->parent())
      if (auto* b = o->get_component<RigidBody>(); b && b->in_physics()) return b;
    return nullptr;
  }
  return a->body;  // triggers ride on their body too
}

bool Collider::in_physics() const { return impl_->registered; }

void Collider::refresh() {
  if (impl_->module) impl_->module->refresh_collider(this);
}

void Collider::world_bounds(Vec3& min, Vec3& max) const {
  min = max = Vec3(0);
  // Flush before reading the actor and shape, since both are taken from the impl below.
  if (impl_->module) impl_->module->flush();
  const Actor* a = impl_->actor;
  if (!a || !a->object || !impl_->shape.shape) return;
  btTransform t = a->object->getWorldTransform();
  // A compound child's transform is relative to the whole shape, so it multiplies on the right.
  if (a->compound && impl_->child_index >= 0) t = t * a->compound->getChildTransform(impl_->child_index);
  btVector3 lo, hi;
  impl_->shape.shape->getAabb(t, lo, hi);
  min = from_bt(lo);
  max = from_bt(hi);
}

void Collider::on_activate() {
  if (auto* m = world().module<PhysicsModule>()) m->add_collider(this);
}

void Collider::on_deactivate() {
  if (impl_->module) impl_->module->remove_collider(this);
}

void Collider::on_destroy() {
  if (impl_->module) impl_->module->remove_collider(this);
}

}  // namespace tf
