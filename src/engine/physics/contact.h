#pragma once
// What collision and trigger hooks receive. Filled by the physics module after each step.
#include <vector>

#include "engine/core/math.h"

namespace tf {

class SceneObject;
class Collider;
class RigidBody;

struct ContactPoint {
  Vec3 point{0};
  Vec3 normal{0};     // points from the other collider toward this one
  float separation = 0;
};

// A collision as one of its two objects sees it: everything is about the other side.
struct Collision {
  Collider* collider = nullptr;      // the other collider
  SceneObject* object = nullptr;     // the other collider's object
  RigidBody* rigidbody = nullptr;    // the other side's body, if any
  Collider* this_collider = nullptr; // this side's collider
  std::vector<ContactPoint> contacts;
  Vec3 normal{0};                    // average contact normal
  Vec3 relative_velocity{0};        // the other side's velocity minus this side's, before the step
};

// A trigger contact: the other collider.
struct TriggerContact {
  Collider* collider = nullptr;
  SceneObject* object = nullptr;
  Collider* this_collider = nullptr;
};

}  // namespace tf
