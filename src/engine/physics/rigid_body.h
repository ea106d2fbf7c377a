#pragma once
// RigidBody: makes its object move under physics. Its shape is made of the colliders on its
// object and on descendants that have no nearer body. After each physics step a dynamic body
// writes its object's world position and rotation; moving the object by hand teleports it.
#include <memory>
#include <vector>

#include "engine/scene/component.h"

namespace tf {

class Collider;
struct BodyImpl;

// How a force argument is read.
enum class ForceMode {
  Force,          // newtons, applied over the next physics step
  Acceleration,   // like Force, ignoring mass
  Impulse,        // newton seconds, at once
  VelocityChange, // like Impulse, ignoring mass
};

class RigidBody : public Component {
  TF_COMPONENT(RigidBody)
 public:
  RigidBody();
  ~RigidBody() override;

  // Kilograms; a value <= 0 is refused.
  float mass = 1;
  // World velocity (units per second) and angular velocity (radians per second), updated after
  // each step; writing the fields sets them.
  Vec3 velocity{0};
  Vec3 angular_velocity{0};
  bool use_gravity = true;
  // Moved only by its transform; pushes dynamic bodies, is not pushed.
  bool is_kinematic = false;
  // Linear and angular damping per second.
  float drag = 0;
  float angular_drag = 0.05f;
  // Axes along or about which the body never moves or turns.
  bool freeze_position_x = false, freeze_position_y = false, freeze_position_z = false;
  bool freeze_rotation_x = false, freeze_rotation_y = false, freeze_rotation_z = false;

  // Checked setters: NaN, infinities and mass <= 0 are refused with one error line.
  void set_mass(float kilograms);
  void set_velocity(const Vec3& v);
  void set_angular_velocity(const Vec3& radians_per_second);
  // Freezes (or frees) all three rotation axes.
  void set_freeze_rotation(bool frozen);

  void add_force(const Vec3& force, ForceMode mode = ForceMode::Force);
  void add_torque(const Vec3& torque, ForceMode mode = ForceMode::Force);
  // A force applied at a world point (it also turns the body).
  void add_force_at_position(const Vec3& force, const Vec3& point, ForceMode mode = ForceMode::Force);
  // A push away from `center`: full `force` at the centre falling linearly to 0 at `radius`
  // (measured to the body's closest point), applied at that point. The push direction is taken
  // from `center` lowered by `upwards_modifier`, which lifts the body. radius <= 0: no fall-off.
  void add_explosion_force(float force, const Vec3& center, float radius, float upwards_modifier = 0,
                           ForceMode mode = ForceMode::Force);

  // World position of the body (its object's origin).
  Vec3 position() const;
  // The point of the body's colliders nearest to `point` (its bounds when it has no colliders).
  // A point well inside a sphere (within half its radius of the centre) is its own answer, as the
  // library's general query finds after a long search when the point is the sphere's centre (an
  // explosion at its own shell).
  Vec3 closest_point(const Vec3& point) const;
  bool is_sleeping() const;
  void wake_up();
  // The solid colliders that form this body's shape.
  std::vector<Collider*> colliders() const;
  // True while the body is in the physics world.
  bool in_physics() const;

  void on_activate() override;
  void on_deactivate() override;

  BodyImpl& impl() const { return *impl_; }

 private:
  bool check_finite(const Vec3& v, const char* what) const;
  std::unique_ptr<BodyImpl> impl_;
};

}  // namespace tf
