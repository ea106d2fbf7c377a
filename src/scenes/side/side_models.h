#pragma once
// Models of the side scenes, assembled from the shared primitive meshes: the defence towers of
// the tower shop, the number dial, the runner's car and its three road tiles, plus the pieces
// every side scene shares (sun, sky, camera, ground).
#include <string>

#include "engine/core/math.h"
#include "engine/render/material.h"

namespace tf {

class World;
class SceneObject;

namespace side {

// One shared material per colour (same-coloured parts draw together).
MaterialPtr solid(Color c);
// A glowing material (lamps, emitters).
MaterialPtr glowing(Color c, Color glow);

// A part: a child of `parent` with shape "box", "cylinder", "sphere", "cone" or "plane" at a
// local position, size and Euler rotation.
SceneObject* part(World& w, SceneObject* parent, const std::string& name, const std::string& shape, const Vec3& position,
                  const Vec3& size, const MaterialPtr& material, const Vec3& euler = Vec3(0));

// ---- the world around
// Sky, fog and ambient light of a side scene.
void apply_look(World& w, Color sky, Color fog, float fog_start, float fog_end);
// The directional sun, from the given Euler angles.
SceneObject* sun(World& w, const Vec3& euler, float intensity = 1.1f);
// The main camera at a position, looking at a point.
SceneObject* main_camera(World& w, const Vec3& position, const Vec3& look_at, float fov = 55);
// A flat square of ground with a solid collider whose top is at y = 0.
SceneObject* ground(World& w, const std::string& name, float size, Color tint);

// Each model below fills `root` (a scene object or a template made by the caller) with its
// parts and returns it.

// ---- tower shop: towers stand on the ground at their origin, forward +z, with a box collider
SceneObject* cannon_tower(World& w, SceneObject* root);
SceneObject* missile_tower(World& w, SceneObject* root);
SceneObject* laser_tower(World& w, SceneObject* root);
SceneObject* mortar_tower(World& w, SceneObject* root);
SceneObject* flak_tower(World& w, SceneObject* root);

// ---- number dial: a stand with a wheel facing -z; the wheel (child "Wheel") carries ten
// markers ("Wheel/Marker0".."Wheel/Marker9"), marker k at 36k degrees anticlockwise from the
// top, so turning the wheel clockwise by 36k degrees brings marker k to the pointer on top.
SceneObject* dial(World& w, SceneObject* root);
inline constexpr float kDialRadius = 2.6f;
inline constexpr float kDialHubHeight = 3.4f;

// ---- tile runner: tiles run from z = 0 to z = 50 of their origin
SceneObject* meadow_tile(World& w, SceneObject* root);
SceneObject* arches_tile(World& w, SceneObject* root);
SceneObject* bridge_tile(World& w, SceneObject* root);
SceneObject* runner_car(World& w, SceneObject* root);

}  // namespace side
}  // namespace tf
