#pragma once
// Collider: the base of every collision shape component. A collider on a rigid body's object or
// on its descendants joins that body's shape; one without a body is static. A trigger collider
// reports overlaps instead of colliding.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/scene/component.h"

namespace tf {

class RigidBody;
class PhysicsModule;
struct ColliderImpl;
struct ShapeData;

class Collider : public Component {
  TF_COMPONENT(Collider)
 public:
  Collider();
  ~Collider() override;

  // Reports overlaps (on_trigger_*) instead of colliding.
  bool is_trigger = false;
  // Shape centre in the object's local space.
  Vec3 center{0};
  // When not empty, the collider meets only colliders whose object carries this tag: with any
  // other no pair is ever made, so neither side hears of it and the physics tracks nothing (a
  // volume whose handler reads one kind of object, crossed by many others). Set it before the
  // collider's first physics step: a pair already made stays until the two part.
  std::string only_with_tag;

  // The rigid body this collider belongs to, or nullptr when static (or inactive).
  RigidBody* attached_rigidbody() const;
  // True while the collider is in the physics world.
  bool in_physics() const;
  // Rebuilds the shape after its size, centre or trigger flag changed while active.
  void refresh();
  // Creation sequence number; contact events go out in this order.
  uint64_t id() const;
  // World-space bounds of the shape (zero box when not in physics).
  void world_bounds(Vec3& min, Vec3& max) const;

  void on_activate() override;
  void on_deactivate() override;
  void on_destroy() override;

  // Fills `out` with the Bullet shape for the given world scale (engine use only).
  virtual void build_shape(ShapeData& out, const Vec3& scale) const = 0;
  // A hash of the shape's parameters; a change rebuilds the shape on activation.
  virtual uint64_t shape_hash() const = 0;

  ColliderImpl& impl() const { return *impl_; }

 private:
  std::unique_ptr<ColliderImpl> impl_;
};

// Ignores (or stops ignoring) contacts between two colliders, until either is deactivated.
void ignore_collision(Collider* a, Collider* b, bool ignore = true);

// Hash helper for shape parameters.
uint64_t hash_floats(uint64_t h, const float* data, size_t count);

}  // namespace tf
