#pragma once
// How the weapon components spawn their short-lived objects: through the battle's pool when
// there is one, else as a clone of the template that is destroyed after its lifetime.
#include <cstdint>

#include "engine/core/math.h"
#include "engine/core/scratch.h"
#include "engine/physics/raycast.h"

namespace tf {

// Layer of shell casings and debris: they collide with the ground and bodies but not with each
// other nor with projectiles, and the weapons' rays (aiming, look-back, hit-scan) look past them.
inline constexpr int kWeaponDebrisLayer = 9;
// The layers the weapons' rays hit.
inline constexpr uint32_t kWeaponRayLayers = kDefaultRaycastLayers & ~(1u << kWeaponDebrisLayer);

class Collider;
class SceneObject;
class World;

// Spawns `tmpl` at `position` with `rotation`. `life` >= 0: the pool's lifetime (or the clone's
// destruction delay); life < 0: the object's own lifetime (a clone is kept). A pooled request
// whose template is not poolable gives an untracked clone; it is destroyed after `life` too, so
// it never piles up. Returns nullptr when nothing was spawned.
SceneObject* spawn_weapon_object(World& world, SceneObject& tmpl, const Vec3& position, const Quat& rotation,
                                 float life);

// True when the battle's object pool is there (WeaponSystem::Pool is set and alive).
bool pool_present();

// Lists for what one explosion query or look-back ray finds, shared by every dealer and kept
// between them (one per nesting level: damage handlers may set off further explosions). They
// arrive with the last user's entries: the query clears them.
ScratchLists<Collider*>::Lease borrow_overlap_list();
ScratchLists<RaycastHit>::Lease borrow_hit_list();

// True while the world's time scale holds the game: nothing fires, clones or explodes then.
bool weapons_held(const World& world);

}  // namespace tf
