#pragma once
// WeaponLauncherTank: a gun or missile rack. Shoot() fires once when the ammunition and
// fire-rate gates allow: projectiles with spread from the outlets in turn, a muzzle flash, an
// ejected shell, a gun sound and a camera shake. While it is its controller's current launcher
// (OnActive) it aims by ray each physics step, locks on to tagged targets in range and cone after
// TimeToLock, reloads, spins its TorqueObject and draws its crosshair and lock-on markers.
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/physics/raycast.h"
#include "engine/render/texture.h"
#include "game/weapons/weapon_base_tank.h"

namespace tf {

class Camera;
class SoundSource;

class WeaponLauncherTank : public WeaponBaseTank {
  TF_COMPONENT(WeaponLauncherTank)
 public:
  // This launcher is its controller's current one; set each frame by the controller.
  bool OnActive = false;
  // Acquire lock-on targets and draw lock-on markers.
  bool Seeker = false;
  // Aim along the camera ray through the pointer instead of along the launcher's forward.
  bool OnScreenAiming = false;
  // Lock-on cone: cosine between forward and the direction to a target must reach this.
  float AimDirection = 0.8f;
  // Aiming ray length.
  int MaxAimRange = 10000;
  // Let the aim point snap to what the aiming ray hits.
  bool SnapCrosshair = true;
  // Projectile outlets, used in turn; empty: the launcher itself.
  Array<Ref<SceneObject>> MissileOuter;
  // The projectile template.
  Ref<SceneObject> Missile;
  // Fire-rate period in seconds (consecutive shots end up two periods apart).
  float FireRate = 0.3f;
  // Each axis of the direction moves by up to Spread/100.
  float Spread = 1;
  // Force that pushes a projectile when RigidbodyProjectile is set.
  float ForceShoot = 8000;
  // Projectiles per shot (32 at most: more gives one warning and 32).
  int NumBullet = 1;
  // Shots left before a reload, and after one.
  int Ammo = 10;
  int AmmoMax = 10;
  // Shooting never waits for ammunition.
  bool InfinityAmmo = false;
  // Reload duration in seconds.
  float ReloadTime = 1;
  // Draw lock-on markers / the crosshair texture.
  bool ShowHUD = true;
  bool ShowCrosshair = true;
  TexturePtr CrosshairTexture;
  TexturePtr TargetLockOnTexture;
  TexturePtr TargetLockedTexture;
  // Lock-on range, and the lock delay after the last unlock (seconds).
  float DistanceLock = 200;
  float TimeToLock = 2;
  // Ejected shell template, its lifetime, outlets (empty: the launcher) and throw force.
  Ref<SceneObject> Shell;
  float ShellLifeTime = 4;
  Array<Ref<SceneObject>> ShellOuter;
  int ShellOutForce = 300;
  // Muzzle flash template and its lifetime.
  Ref<SceneObject> Muzzle;
  float MuzzleLifeTime = 2;
  // Camera shake power per shot.
  Vec3 ShakeForce{0, 1, 0};
  // One is picked at random per shot.
  Array<AudioClipPtr> SoundGun;
  AudioClipPtr SoundReloading;
  AudioClipPtr SoundReloaded;
  // A reload is running; its progress for displays (1 at the start, 0 at the end).
  bool Reloading = false;
  float ReloadingProcess = 0;
  // Optional 3D crosshair marker, cloned once.
  Ref<SceneObject> CrosshairObject;
  // World point the launcher aims at, and the object the aiming ray hit if it snapped.
  Vec3 AimPoint{0};
  Ref<SceneObject> AimObject;
  // Camera for on-screen aiming and drawing; filled in automatically.
  Ref<Camera> CurrentCamera;

  // Fires once if the ammunition and fire-rate gates allow. Does not look at OnActive or
  // Reloading. Nothing fires while the time scale is 0.
  void Shoot();

  // The locked target (empty when none).
  SceneObject* locked_target() const;
  // The launcher's sound source.
  SoundSource* audio_source() const;
  // Index of the outlet the next shot uses.
  int current_outer() const { return currentOuter; }
  // Shots fired since the launcher was made (the battle's statistics count them).
  int shots_fired() const { return shots_fired_; }

  void on_first_frame() override;
  void on_frame() override;
  void on_physics_step() override;
  void on_gui() override;

 private:
  void Unlock();
  void aim();
  void acquire_lock();
  void keep_lock();
  void reload_step();
  void spawn_muzzle(const Vec3& position, const Quat& rotation);
  void spawn_projectile(const Vec3& position);
  void spawn_shell();
  void DrawTargetLockon(SceneObject& aim_target, bool locked);
  void DrawCrosshair();
  void draw_centered(const Texture& texture, const Vec2& screen_point);
  // Dot of the normalised direction from the launcher to `p` with its forward.
  float cone_dot(const Vec3& p) const;

  double timetolockcount = 0;
  double nextFireTime = 0;
  int shots_fired_ = 0;
  Ref<SceneObject> target;
  Vec3 torqueTemp{0};
  double reloadTimeTemp = 0;
  Ref<SoundSource> audioSource;
  Ref<SceneObject> crosshair;
  Vec3 crosshairPos{0};
  int currentOuter = 0;
  bool num_bullet_warned_ = false;
  std::vector<RaycastHit> hits_;
  bool aim_known_ = false;        // aim() has run: AimPoint means something
  bool crosshair_shown_ = false;  // the crosshair was drawn last pass
};

}  // namespace tf
