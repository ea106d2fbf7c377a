// Console commands: `physics` (world summary) and `raycast X Y Z DX DY DZ [DIST]`.
#include <cstdio>

#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_module.h"
#include "engine/scene/commands.h"
#include "engine/scene/world.h"

namespace tf {

namespace {

// Adds two console commands to the physics module: one prints and logs the world's counters and
// step times, the other casts a ray typed by the user and lists what it hits. The ray command
// checks the argument count, then the number ranges, then the direction, and casts only when all
// three pass. Both handlers hold a pointer to the module, so it must outlive their use by the
// console.
std::string vec_text(const Vec3& v) { return format_float(v.x) + "," + format_float(v.y) + "," + format_float(v.z); }

// The ray's numbers: a point and a direction in world units, and how far it looks (unlimited
// when not given).
constexpr NumberRange kRayCoordinate{"a number", -1000000, 1000000};
constexpr NumberRange kRayDistance{"a distance", 0, 1000000};

}  // namespace

void PhysicsModule::register_commands(CommandHost& console) {
  console.add("physics", "physics: print bodies, colliders, contacts and the last step's time",
              [this](CommandHost& c, const CommandArgs&) {
                PhysicsStats s = stats();
                char ms[64];
                // snprintf cuts the text to the buffer if the times are unusually long.
                std::snprintf(ms, sizeof ms, "%.3f ms (%.3f ms with sync and events)", s.step_ms, s.total_ms);
                std::string line = "physics: bodies " + std::to_string(s.bodies) + " colliders " +
                                   std::to_string(s.colliders) + " contacts " + std::to_string(s.contacts) + " steps " +
                                   std::to_string(s.steps) + " last step " + ms;
                c.print(line);
                log_info(line);  // scripts check it with `expect`
                return CommandResult{};
              });
  console.add("raycast", "raycast X Y Z DX DY DZ [DIST]: print every hit along the ray, nearest first (X .. DZ " +
                             range_text(kRayCoordinate) + ", DIST " + range_text(kRayDistance) + ")",
              [this](CommandHost& c, const CommandArgs& a) {
                // The count includes the command's own name: 7 is the name and six numbers, 8 adds
                // the distance.
                if (a.size() != 7 && a.size() != 8) return CommandResult::fail("usage: raycast X Y Z DX DY DZ [DIST]");
                // The last slot starts at infinity and keeps it when DIST is left out.
                double v[7] = {0, 0, 0, 0, 0, 0, kInfinity};
                CommandResult refusal;
                // Arguments 1 to 6 fill v[0] to v[5], and argument 7, if given, replaces the
                // infinity in v[6].
                if (!number_args(a, 1, 6, kRayCoordinate, v, refusal) ||
                    (a.size() == 8 && !number_args(a, 7, 1, kRayDistance, &v[6], refusal)))
                  return refusal;
                Ray ray{Vec3(float(v[0]), float(v[1]), float(v[2])), Vec3(float(v[3]), float(v[4]), float(v[5]))};
                // A direction of 0 0 0 is in range for each number but points nowhere, so its
                // length is tested here; 0 -2 0 passes, as it need not have length 1.
                if (!is_finite(ray.origin) || !is_finite(ray.direction) || glm::length(ray.direction) < 1e-6f)
                  return CommandResult::fail("raycast: the direction must be finite and not zero");
                std::vector<RaycastHit> hits;
                raycast_all(ray, float(v[6]), kDefaultRaycastLayers, TriggerHits::Default, hits);
                for (const RaycastHit& h : hits)
                  c.print("hit " + h.object->path() + " " + h.collider->type().name() + " distance " +
                          format_float(h.distance) + " point " + vec_text(h.point) + " normal " + vec_text(h.normal));
                c.print("hits " + std::to_string(hits.size()));
                // The empty test also keeps hits[0] from being read when nothing was hit.
                log_info("raycast: hits ", hits.size(), hits.empty() ? "" : " first " + hits[0].object->path());
                return CommandResult{};
              });
}

}  // namespace tf
