// Stand-ins so the engine links before the camera and ray-query modules are in the tree: they
// are weak, so the real definitions replace them as soon as those modules are built in.
// TODO(merge): delete this file once render/camera.cpp and physics/raycast.cpp exist.
#include "engine/physics/raycast.h"
#include "engine/render/camera.h"

namespace tf {

[[gnu::weak]] Camera* Camera::current(World&) { return nullptr; }
[[gnu::weak]] Ray Camera::screen_point_to_ray(const Vec2&) const { return {}; }
[[gnu::weak]] bool raycast(World&, const Ray&, RaycastHit&, float, uint32_t, TriggerHits) { return false; }

}  // namespace tf
