#pragma once
// What the physics module's own source files share: physics_module.cpp (the module, layers and
// ignore pairs), physics_registration.cpp, physics_actors.cpp and physics_step.cpp. Only they
// include it.
#include <algorithm>

#include "engine/physics/physics_internal.h"

namespace tf {

// Masses the solver stays stable with (a tank is a few tonnes; 1e38 kg makes every contact blow up).
inline bool usable_mass(float m) { return m > 0 && m <= 1e9f; }

// The Bullet rigid body of a body's actor.
inline btRigidBody* rigid(Actor& a) { return static_cast<btRigidBody*>(a.object.get()); }

// Removes every element equal to `x` from `v`, keeping the others' order.
template <typename List, typename T>
void erase_value(List& v, const T& x) {
  v.erase(std::remove(v.begin(), v.end(), x), v.end());
}

// The registered body on the collider's object or the nearest of its parents; nullptr when none.
RigidBody* nearest_body(const Collider& c);

// An actor's layer bits (those of its colliders) and the layers they collide with.
void compute_layers(PhysicsWorld& w, Actor& a);

// Gives a collider the shape of its current hash and scale, unless it has it: a kept ground tree
// or one built ahead when there is one, a fresh build otherwise.
void ensure_shape(Collider& c);

// A collider's shape pose relative to its body's pose (its place in the body's compound).
btTransform child_transform(const Collider& c, const Vec3& body_pos, const Quat& body_rot);

}  // namespace tf
