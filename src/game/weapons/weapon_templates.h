#pragma once
// The battle's weapon templates, built in code: projectiles, rays, chains, muzzle flashes, shell
// casings, impact and death effects, from procedural meshes, particles, the game's
// textures and its clips (game/content); plus the weapon-system object, the camera shaker and the
// loadouts that arm the ten garage tanks. The enemy missiles, rocket and shell and arm_enemy()
// serve enemies that fire through the weapon components; the battle scene's posts and soldiers
// fire a missile template of the scene's own.
#include <array>

#include "engine/core/math.h"
#include "engine/scene/ref.h"
#include "game/weapons/weapon_spawn.h"

namespace tf {

class SceneObject;
class World;
class WeaponControllerTank;
class WeaponLauncherTank;

namespace weapon_templates {

// Tag of the player's projectiles, so launchers never aim at their own kind of shot.
inline constexpr const char* kProjectileTag = "Projectile";
// Physics layer of the projectiles: they never collide with each other nor with shell casings
// (on kWeaponDebrisLayer, weapon_spawn.h).
inline constexpr int kProjectileLayer = 8;
// Number of garage tanks with a loadout.
inline constexpr int kTankCount = 10;

// The kinds of gun, each with a muzzle flash of its own (size, light, smoke, kick).
enum class MuzzleKind { Cannon, HeavyCannon, MachineGun, Missiles, Laser, Chain };
inline constexpr int kMuzzleKinds = 6;

// Every template the weapons use. The objects live in the world's template library.
struct WeaponTemplates {
  Ref<SceneObject> CannonShell;      // straight shell, damages what it hits
  Ref<SceneObject> HeavyShell;       // explosive shell: area damage and push
  Ref<SceneObject> MachineGunBullet; // small fast bullet
  Ref<SceneObject> HomingMissile;    // seeks tagged targets, explodes on contact or at its end
  Ref<SceneObject> LaserRay;         // hit-scan ray with a line
  Ref<SceneObject> ChainLightning;   // sends chain links at the targets in front of it
  Ref<SceneObject> ChainLink;        // one link: a short ray with its line
  std::array<Ref<SceneObject>, kMuzzleKinds> Muzzles;  // by MuzzleKind: flash, light, smoke, kick
  Ref<SceneObject> MuzzleFlash;      // the cannon's
  Ref<SceneObject> ShellCasing;      // thrown out of the gun
  Ref<SceneObject> ImpactEffect;     // sparks, a small push and a bang
  Ref<SceneObject> BigExplosion;     // fire, flying earth, a big push and a bang
  Ref<SceneObject> TankDeathEffect;  // a death's blast; its DebrisBurst throws what died
  Ref<SceneObject> EnemyMissile;     // the posts' missile (tag "newBullet"), cloned without pool
  Ref<SceneObject> EnemyRocket;      // the soldiers' rocket, same
  Ref<SceneObject> EnemyShell;       // shell of an AI gun aimed at the player (tag "newBullet")
};

// Builds every template in `world`'s template library.
WeaponTemplates build(World& world);

// The weapon-system object (pool manager, pool, finder) and the projectile layers; one per battle.
SceneObject* build_weapon_system(World& world);

// Puts a camera shaker on the camera rig and returns it.
void add_camera_shaker(SceneObject& camera_rig);

// Arms garage tank `index` (0..9; others wrap): launchers under its "Turret" (or the tank itself),
// the turret's recoil and a controller on the tank. Call before the tank's first activation, or while it is active
// outside a creation batch; the controller collects the launchers when it is created.
WeaponControllerTank* arm_tank(World& world, const WeaponTemplates& t, SceneObject& tank, int index);

// Arms an enemy: one AI gun under its "Turret" (or itself) aimed at the tag "Player", with the
// AI aiming component and a controller on `enemy`.
WeaponControllerTank* arm_enemy(World& world, const WeaponTemplates& t, SceneObject& enemy);

// A launcher object under `parent`, fed by `missile`, with flash, casing and sounds from `t`.
WeaponLauncherTank* add_launcher(World& world, const WeaponTemplates& t, SceneObject& parent, const char* name,
                                 SceneObject* missile, const Vec3& local_position);

}  // namespace weapon_templates
}  // namespace tf
