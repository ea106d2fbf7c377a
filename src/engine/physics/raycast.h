#pragma once
// Ray and overlap queries against the physics world.
#include <cstdint>
#include <limits>
#include <vector>

#include "engine/core/math.h"

namespace tf {

class World;
class SceneObject;
class Collider;
class RigidBody;

struct Ray {
  Vec3 origin{0};
  Vec3 direction{0, 0, 1};  // length 1
  Vec3 point_at(float distance) const { return origin + direction * distance; }
};

struct RaycastHit {
  Collider* collider = nullptr;
  SceneObject* object = nullptr;  // the collider's object
  RigidBody* rigidbody = nullptr; // the body it belongs to, if any
  Vec3 point{0};
  Vec3 normal{0};
  float distance = 0;
};

inline constexpr uint32_t kAllLayers = 0xFFFFFFFFu;
// Layer 2 is never hit by rays unless a mask names it.
inline constexpr int kIgnoreRaycastLayer = 2;
inline constexpr uint32_t kDefaultRaycastLayers = ~(1u << kIgnoreRaycastLayer);
inline constexpr float kInfinity = std::numeric_limits<float>::infinity();

// Whether queries report trigger colliders. Default is Ignore: sight, aim and weapon rays look
// through trigger volumes (detection zones, pick-up areas), and explosions push solid parts only.
enum class TriggerHits { Default, Hit, Ignore };

// First hit along the ray within max_distance; false when nothing is hit or there is no physics.
bool raycast(World& world, const Ray& ray, RaycastHit& hit, float max_distance = kInfinity,
             uint32_t layer_mask = kDefaultRaycastLayers, TriggerHits triggers = TriggerHits::Default);
// The first hit of the whole ray (as raycast() with no length limit), found for less when the
// caller knows where a hit is likely: the ray is walked up to `expected_distance` first, and the
// rest only when that part holds no hit. Rays aimed at a collider's centre pass its surface
// before that distance, so most of them never walk the far part of the world. Every query tests
// each collider exactly (a hit's distance, point and normal are the shape's own), and a ray that
// starts inside a solid collider or on its surface does not hit it.
bool raycast_expecting(World& world, const Ray& ray, float expected_distance, RaycastHit& hit,
                       uint32_t layer_mask = kDefaultRaycastLayers, TriggerHits triggers = TriggerHits::Default);
// Every hit along the ray, nearest first.
std::vector<RaycastHit> raycast_all(World& world, const Ray& ray, float max_distance = kInfinity,
                                    uint32_t layer_mask = kDefaultRaycastLayers,
                                    TriggerHits triggers = TriggerHits::Default);
// Colliders touching the sphere.
std::vector<Collider*> overlap_sphere(World& world, const Vec3& center, float radius,
                                      uint32_t layer_mask = kAllLayers,
                                      TriggerHits triggers = TriggerHits::Default);

}  // namespace tf
