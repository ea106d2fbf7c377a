// Stand-ins for the current camera and ray queries while their modules are not in the tree.
// They build into a library linked after the engine, so the linker takes them only where the
// engine defines nothing of that name; once the camera and ray-query code is in, these go unused.
#include "engine/physics/raycast.h"
#include "engine/render/camera.h"

namespace tf {

[[gnu::weak]] Camera* Camera::current(World&) { return nullptr; }
[[gnu::weak]] Ray Camera::screen_point_to_ray(const Vec2&) const { return {}; }
[[gnu::weak]] bool raycast(World&, const Ray&, RaycastHit&, float, uint32_t, TriggerHits) { return false; }

}  // namespace tf
