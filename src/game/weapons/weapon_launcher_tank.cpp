/*
 * Turns one trigger call into a full shot and, while the launcher is active, keeps its aim, lock
 * and reload up to date. The physics step casts the aiming ray and stores AimPoint and AimObject;
 * the frame step reads AimObject to choose a target, checks that the lock still holds and runs the
 * reload; the GUI pass only draws from that state. Shoot stands outside this cycle: it takes from
 * Ammo, hands the current target to each projectile and moves currentOuter on. An empty Ammo is
 * noticed by the next active frame, which starts the reload and drops the lock.
 */
#include "game/weapons/weapon_launcher_tank.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/sound_source.h"
#include "engine/core/log.h"
#include "engine/input/input_module.h"
#include "engine/physics/physics_module.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/camera.h"
#include "engine/scene/world.h"
#include "engine/ui/gui.h"
#include "engine/ui/ui_module.h"
#include "game/core/battle_state.h"
#include "game/weapons/camera_effects.h"
#include "game/weapons/damage_base_tank.h"
#include "game/weapons/finder_pool_tank.h"
#include "game/weapons/object_pool_manager_tank.h"
#include "game/weapons/weapon_spawn.h"
#include "game/weapons/weapon_system.h"

namespace tf {

TF_COMPONENT_TYPE(WeaponLauncherTank) {
  t.inherit<WeaponBaseTank>();
  t.field("OnActive", &WeaponLauncherTank::OnActive);
  t.field("Seeker", &WeaponLauncherTank::Seeker);
  t.field("OnScreenAiming", &WeaponLauncherTank::OnScreenAiming);
  t.field("AimDirection", &WeaponLauncherTank::AimDirection);
  t.field("MaxAimRange", &WeaponLauncherTank::MaxAimRange);
  t.field("SnapCrosshair", &WeaponLauncherTank::SnapCrosshair);
  t.field("MissileOuter", &WeaponLauncherTank::MissileOuter);
  t.field("Missile", &WeaponLauncherTank::Missile);
  t.field("FireRate", &WeaponLauncherTank::FireRate);
  t.field("Spread", &WeaponLauncherTank::Spread);
  t.field("ForceShoot", &WeaponLauncherTank::ForceShoot);
  t.field("NumBullet", &WeaponLauncherTank::NumBullet);
  t.field("Ammo", &WeaponLauncherTank::Ammo);
  t.field("AmmoMax", &WeaponLauncherTank::AmmoMax);
  t.field("InfinityAmmo", &WeaponLauncherTank::InfinityAmmo);
  t.field("ReloadTime", &WeaponLauncherTank::ReloadTime);
  t.field("ShowHUD", &WeaponLauncherTank::ShowHUD);
  t.field("ShowCrosshair", &WeaponLauncherTank::ShowCrosshair);
  t.field("CrosshairTexture", &WeaponLauncherTank::CrosshairTexture);
  t.field("TargetLockOnTexture", &WeaponLauncherTank::TargetLockOnTexture);
  t.field("TargetLockedTexture", &WeaponLauncherTank::TargetLockedTexture);
  t.field("DistanceLock", &WeaponLauncherTank::DistanceLock);
  t.field("TimeToLock", &WeaponLauncherTank::TimeToLock);
  t.field("Shell", &WeaponLauncherTank::Shell);
  t.field("ShellLifeTime", &WeaponLauncherTank::ShellLifeTime);
  t.field("ShellOuter", &WeaponLauncherTank::ShellOuter);
  t.field("ShellOutForce", &WeaponLauncherTank::ShellOutForce);
  t.field("Muzzle", &WeaponLauncherTank::Muzzle);
  t.field("MuzzleLifeTime", &WeaponLauncherTank::MuzzleLifeTime);
  t.field("ShakeForce", &WeaponLauncherTank::ShakeForce);
  t.field("SoundGun", &WeaponLauncherTank::SoundGun);
  t.field("SoundReloading", &WeaponLauncherTank::SoundReloading);
  t.field("SoundReloaded", &WeaponLauncherTank::SoundReloaded);
  t.field("Reloading", &WeaponLauncherTank::Reloading);
  t.field("ReloadingProcess", &WeaponLauncherTank::ReloadingProcess);
  t.field("CrosshairObject", &WeaponLauncherTank::CrosshairObject);
  t.field("AimPoint", &WeaponLauncherTank::AimPoint);
  t.field("AimObject", &WeaponLauncherTank::AimObject);
  t.field("CurrentCamera", &WeaponLauncherTank::CurrentCamera);
  t.field("timetolockcount", &WeaponLauncherTank::timetolockcount);
  t.field("nextFireTime", &WeaponLauncherTank::nextFireTime);
  t.field("target", &WeaponLauncherTank::target);
  t.field("currentOuter", &WeaponLauncherTank::currentOuter);
  t.handler("Shoot", &WeaponLauncherTank::Shoot);
}

namespace {
// A shot never puts more projectiles in the air than this: each is a pooled object with a body,
// and a bad NumBullet (console or scene data) must not stall the frame or fill the pool.
constexpr int kMaxProjectilesPerShot = 32;

// A negative life passes through as "the object's own lifetime". The result may be null, so
// callers check it before use.
SceneObject* spawn(World& world, SceneObject& tmpl, const Vec3& position, const Quat& rotation, float life) {
  return spawn_weapon_object(world, tmpl, position, rotation, life);
}
}  // namespace

SceneObject* WeaponLauncherTank::locked_target() const { return target.get(); }
SoundSource* WeaponLauncherTank::audio_source() const { return audioSource.get(); }

// ---------------------------------------------------------------- first frame

void WeaponLauncherTank::on_first_frame() {
  // Projectiles are given Owner as their shooter, so it falls back to the root of the hierarchy,
  // not to the launcher itself. An Owner set earlier is kept.
  if (!Owner) Owner = object().root();
  // An existing source is reused so that settings made on it beforehand last, such as the volume
  // use_muzzle sets for each kind of gun.
  if (!audioSource) {
    SoundSource* source = get_component<SoundSource>();
    audioSource = source ? source : object().add_component<SoundSource>();
  }
  if (SceneObject* marker = CrosshairObject.get())
    crosshair = world().clone(*marker, transform().position(), marker->transform().rotation());
  // Only locking and the candidate markers need the finder. Without it acquire_lock returns at
  // once, while shooting still works.
  if (!WeaponSystem::Finder)
    log_warning("Need Weapon System object in the scene, you have to place it from the WeaponSystem template");
}

// ---------------------------------------------------------------- shooting

void WeaponLauncherTank::Shoot() {
  // A frame of zero scaled time is not a shot: nothing fires while the game is held.
  if (weapons_held(world())) return;
  // The refill to 1 and the decrement below leave Ammo at 0 after an endless-ammunition shot, so
  // reload_step still begins a reload and clears the lock. Firing goes on regardless, as Reloading
  // is not read here.
  if (InfinityAmmo) Ammo = 1;
  else if (Ammo < 1) return;
  const double now = time().time;
  // nextFireTime already holds the last shot's time plus FireRate, and the gate adds FireRate
  // again. With FireRate 0.3, a shot at 10.0 stores 10.3 and the next one passes only after 10.6.
  if (!(now > nextFireTime + FireRate)) return;
  CameraEffects::Shake(ShakeForce, transform().position());
  nextFireTime = now;
  // Each shot restarts the spin at full speed; on_frame turns TorqueObject by it and lets it die
  // away.
  torqueTemp = TorqueSpeedAxis;
  Ammo -= 1;
  ++shots_fired_;

  Vec3 position = transform().position();
  Quat rotation = transform().rotation();
  // The outlet gives the projectiles their position only; their direction comes from the
  // launcher's own forward. The outlet's rotation is used for the muzzle flash.
  if (!MissileOuter.empty()) {
    Transform& outlet = MissileOuter[currentOuter]->transform();
    position = outlet.position();
    rotation = outlet.rotation();
    // The index moves on before the flash and the shell are spawned, so both see the next outlet's
    // index. With two outlets the shots leave from 0, 1, 0 and so on.
    currentOuter += 1;
    if (currentOuter >= static_cast<int>(MissileOuter.size())) currentOuter = 0;
  }
  spawn_muzzle(position, rotation);
  if (NumBullet > kMaxProjectilesPerShot && !num_bullet_warned_) {
    num_bullet_warned_ = true;
    log_warning("weapon launcher on '", object().name(), "': NumBullet ", NumBullet, " is above ",
                kMaxProjectilesPerShot, "; firing ", kMaxProjectilesPerShot, " a shot");
  }
  // A NumBullet of 0 or less skips the loop, yet the shot still costs ammunition and gives its
  // flash, shell and sound.
  const int projectiles = std::min(NumBullet, kMaxProjectilesPerShot);
  for (int i = 0; i < projectiles; ++i)
    if (Missile) spawn_projectile(position);
  spawn_shell();
  if (!SoundGun.empty() && audioSource) {
    int pick = world().random().range(0, static_cast<int>(SoundGun.size()));
    audioSource->play_one_shot(SoundGun[pick]);
  }
  // The second half of the fire-rate gate: nextFireTime was set to now above and here moves one
  // period ahead.
  nextFireTime += FireRate;
}

void WeaponLauncherTank::spawn_muzzle(const Vec3& position, const Quat& rotation) {
  SceneObject* tmpl = Muzzle.get();
  if (!tmpl) return;
  SceneObject* flash = spawn(world(), *tmpl, position, rotation, MuzzleLifeTime);
  if (!flash) return;
  flash->set_parent(&object(), true);
  // The outlet that is now current: a shot from outlet 0 leaves its flash on outlet 1.
  if (!MissileOuter.empty()) flash->set_parent(MissileOuter[currentOuter].required(), true);
}

// Needs Missile to be set, which Shoot checks before each call. The launcher's forward is nudged
// on each axis by a random amount: Spread 4 gives at most 0.04 an axis, roughly 2.3 degrees
// sideways. The sum is not normalised, so the push from ForceShoot varies very slightly with it.
void WeaponLauncherTank::spawn_projectile(const Vec3& position) {
  Random& rng = world().random();
  float x = rng.range(-Spread, Spread);
  float y = rng.range(-Spread, Spread);
  float z = rng.range(-Spread, Spread);
  Vec3 dir = Vec3(x / 100, y / 100, z / 100) + transform().forward();
  SceneObject* shot = spawn(world(), *Missile, position, look_rotation(dir), -1);
  if (!shot) return;
  // Dealer and mover are filled in separately, because a projectile may carry either or both.
  // These fields are written on every shot, since a pooled object may still hold the values of its
  // last use.
  if (auto* dealer = shot->get_component<DamageBaseTank>()) {
    dealer->Owner = Owner.get();
    dealer->TargetTag = TargetTag;
    dealer->IgnoreTag = IgnoreTag;
    dealer->IgnoreSelf(&object());
  }
  if (auto* mover = shot->get_component<WeaponBaseTank>()) {
    mover->Owner = Owner.get();
    // The lock is handed over as it stands at launch. A later Unlock clears only the launcher's
    // own target and does not reach projectiles already in flight.
    mover->Target = target.get();
    mover->TargetTag = TargetTag;
    mover->IgnoreTag = IgnoreTag;
  }
  // The shooter's velocity is set first and the push added after it, so a shot from a moving tank
  // carries the tank's motion as well.
  if (RigidbodyProjectile) {
    if (auto* body = shot->get_component<RigidBody>()) {
      if (SceneObject* owner = Owner.get())
        if (auto* owner_body = owner->get_component<RigidBody>()) body->set_velocity(owner_body->velocity);
      body->add_force(dir * ForceShoot);
    }
  }
  shot->transform().set_forward(dir);
}

void WeaponLauncherTank::spawn_shell() {
  SceneObject* tmpl = Shell.get();
  if (!tmpl) return;
  // currentOuter wraps by the size of MissileOuter, so ShellOuter, unless empty, needs an entry
  // for every missile outlet. arm_tank keeps this rule for the twin cannon by listing its single
  // port twice.
  Transform& outlet = ShellOuter.empty() ? transform() : ShellOuter[currentOuter]->transform();
  SceneObject* shell = spawn(world(), *tmpl, outlet.position(), world().random().rotation(), ShellLifeTime);
  if (!shell) return;
  if (auto* body = shell->get_component<RigidBody>())
    body->add_force(outlet.forward() * static_cast<float>(ShellOutForce));
}

// ---------------------------------------------------------------- aiming

void WeaponLauncherTank::on_physics_step() {
  if (OnActive) aim();
}

void WeaponLauncherTank::aim() {
  Ray ray;
  if (OnScreenAiming) {
    // With no camera yet, the previous AimPoint and AimObject stay as they were and aim_known_ is
    // not set.
    Camera* camera = CurrentCamera.get();
    if (!camera) return;
    InputModule* input = InputModule::of(world());
    // Without an input module the ray goes through the middle of the screen, for example (960,
    // 540) at 1920 by 1080.
    Vec2 pointer = input ? input->pointer_position()
                         : Vec2(world().screen().width * 0.5f, world().screen().height * 0.5f);
    ray = camera->screen_point_to_ray(pointer);
  } else {
    ray.origin = transform().position();
    ray.direction = safe_normalize(transform().forward());
  }
  const float range = static_cast<float>(MaxAimRange);
  aim_known_ = true;
  RaycastHit hit;
  bool got = range > 0 && raycast(world(), ray, hit, range, kWeaponRayLayers);
  // On a miss, or with snapping off, the aim point is the far end of the ray and AimObject is
  // cleared, so acquire_lock falls back to the nearest target in the cone.
  if (!got || !SnapCrosshair) {
    AimObject = nullptr;
    AimPoint = ray.origin + ray.direction * range;
    return;
  }
  SceneObject* kind = Missile.get();
  // Returning here, or on a hit on its own kind below, keeps the last aim instead of clearing it.
  if (!kind || !hit.object) return;
  // Never aim at a projectile of its own kind.
  if (hit.object->tag() == kind->tag()) return;
  AimPoint = hit.point;
  AimObject = hit.object;
}

// ---------------------------------------------------------------- frames

float WeaponLauncherTank::cone_dot(const Vec3& p) const {
  // Gives 1 straight ahead, 0 at right angles and negative values behind. The default AimDirection
  // of 0.8 therefore means a cone of about 37 degrees to each side.
  return glm::dot(safe_normalize(p - transform().position()), transform().forward());
}

void WeaponLauncherTank::Unlock() {
  // Restarts the delay that acquire_lock waits for: after an unlock at 10.0 with TimeToLock 2, no
  // target is taken until the clock is past 12.0.
  timetolockcount = time().time;
  target = nullptr;
}

void WeaponLauncherTank::on_frame() {
  // This runs for inactive launchers too, so a camera is usually known by the time one becomes
  // active.
  if (!CurrentCamera) {
    Camera* camera = Camera::main(world());
    CurrentCamera = camera ? camera : Camera::current(world());
  }
  if (!OnActive) return;
  if (SceneObject* spinner = TorqueObject.get()) {
    const float dt = time().delta_time;
    spinner->transform().rotate(torqueTemp * dt, Space::Self);
    // Removes a share dt of the remaining spin each frame, about 2% at a frame of 0.02 s.
    torqueTemp = vec_lerp(torqueTemp, Vec3(0), dt);
  }
  // The order matters: a target taken in this frame is checked against range and cone straight
  // away, and a reload that starts now clears the lock last.
  if (Seeker) acquire_lock();
  keep_lock();
  reload_step();
}

// The delay counts from the last unlock, not from the last lock, so once it has passed the target
// may change from frame to frame. Tags are handled in order and each can overwrite the choice of
// the one before, so the last tag with a match wins.
void WeaponLauncherTank::acquire_lock() {
  FinderPoolTank* finder = WeaponSystem::Finder.get();
  if (!finder) return;
  const double now = time().time;
  const bool lock_time = now > timetolockcount + TimeToLock;
  const Vec3 here = transform().position();
  for (const std::string& tag : TargetTag) {
    TargetCollector* list = finder->FindTargetTag(tag);
    if (!list) continue;
    SceneObject* aimed = AimObject.get();
    // An object under the aiming ray beats nearer ones of the same tag. The cone is not tested
    // here, but keep_lock does so in the same frame. The continue applies even when the object is
    // too far or the delay still runs, so no substitute with this tag is chosen.
    if (aimed && aimed->tag() == tag) {
      float d = glm::distance(here, aimed->transform().position());
      if (d < DistanceLock && lock_time) target = aimed;
      continue;
    }
    // Starts afresh for each tag, so distances are compared only within one tag: of targets at 80
    // and 50, the one at 50 is kept.
    double closest = 2147483648.0;
    for (const Ref<SceneObject>& entry : list->Targets) {
      SceneObject* o = entry.get();
      if (!o) continue;
      Vec3 p = o->transform().position();
      float d = glm::distance(here, p);
      if (cone_dot(p) >= AimDirection && d < closest && d < DistanceLock && lock_time) {
        target = o;
        closest = d;
      }
    }
  }
}

void WeaponLauncherTank::keep_lock() {
  SceneObject* t = target.get();
  // A target that has ceased to exist leaves the reference empty and returns here without Unlock,
  // so the delay is not restarted and a replacement can be locked at once.
  if (!t) return;
  Vec3 p = t->transform().position();
  float d = glm::distance(transform().position(), p);
  if (d > DistanceLock || !(cone_dot(p) > AimDirection)) Unlock();
}

// Runs only while the launcher is active, but measures against the stored start time. A reload
// begun before a weapon switch is thus completed on the first active frame after its time is up.
void WeaponLauncherTank::reload_step() {
  const double now = time().time;
  if (Reloading) {
    // The share of the reload still to go: with ReloadTime 2, half a second in, it is (2 - 0.5) /
    // 2 = 0.75. A ReloadTime of 0 avoids the division and finishes on the next step.
    ReloadingProcess = ReloadTime > 0 ? static_cast<float>((reloadTimeTemp + ReloadTime - now) / ReloadTime) : 0.f;
    if (now >= reloadTimeTemp + ReloadTime) {
      Reloading = false;
      if (SoundReloaded && audioSource) audioSource->play_one_shot(SoundReloaded);
      Ammo = AmmoMax;
    }
  } else if (Ammo <= 0) {
    // Emptying the magazine costs the lock, and the lock delay then runs alongside the reload.
    Unlock();
    Reloading = true;
    reloadTimeTemp = now;
    if (SoundReloading && audioSource) audioSource->play_one_shot(SoundReloading);
  }
}

// ---------------------------------------------------------------- GUI

void WeaponLauncherTank::on_gui() {
  if (!OnActive) return;
  if (Seeker) {
    // The locked target gets its own picture here and, if the finder lists it too, the candidate
    // picture in the loop below.
    if (SceneObject* t = target.get()) DrawTargetLockon(*t, true);
    if (FinderPoolTank* finder = WeaponSystem::Finder.get()) {
      const Vec3 here = transform().position();
      for (const std::string& tag : TargetTag) {
        TargetCollector* list = finder->FindTargetTag(tag);
        if (!list) continue;
        for (const Ref<SceneObject>& entry : list->Targets) {
          SceneObject* o = entry.get();
          if (!o) continue;
          Vec3 p = o->transform().position();
          if (cone_dot(p) >= AimDirection && glm::distance(here, p) < DistanceLock) DrawTargetLockon(*o, false);
        }
      }
    }
  }
  DrawCrosshair();
}

namespace {

// True when a mark of `half` size centred at `at` (screen pixels, y up) would cover a piece of the
// interface that takes the pointer (a card, the mini-map, a button, the kill banner): marks are not
// drawn over those.
bool over_interface(World& world, Vec2 at, Vec2 half) {
  UiModule* ui = UiModule::of(world);
  if (!ui) return false;
  // Only the centre and the four corners are tested, so an interface piece that lies between these
  // points does not hide the mark.
  for (Vec2 corner : {Vec2(0, 0), Vec2(-1, -1), Vec2(1, -1), Vec2(-1, 1), Vec2(1, 1)}) {
    bool blocked = false;
    ui->hit_test(ui->screen_to_canvas(at + corner * half), &blocked);
    if (blocked) return true;
  }
  return false;
}

}  // namespace

void WeaponLauncherTank::draw_centered(const Texture& texture, const Vec2& screen_point) {
  if (battle_state::help_shown) return;  // no mark is drawn over the controls card
  const int half_w = texture.width() / 2;
  const int half_h = texture.height() / 2;
  if (over_interface(world(), screen_point, Vec2(static_cast<float>(half_w), static_cast<float>(half_h)))) return;
  UiRect rect;
  rect.x = screen_point.x - static_cast<float>(half_w);
  // Screen points count y upwards and the rectangle counts it downwards. On a screen 1080 high, a
  // point at y 800 with a texture 32 high gives a top edge at 1080 - 800 - 16 = 264.
  rect.y = static_cast<float>(world().screen().height) - screen_point.y - static_cast<float>(half_h);
  rect.w = static_cast<float>(texture.width());
  rect.h = static_cast<float>(texture.height());
  gui::draw_texture(world(), rect, texture);
}

void WeaponLauncherTank::DrawTargetLockon(SceneObject& aim_target, bool locked) {
  Camera* camera = CurrentCamera.get();
  if (!ShowHUD || !camera) return;
  // The 3D marker follows the aim point, not aim_target, and is moved before the view test, so it
  // keeps up even when no picture is drawn.
  if (SceneObject* marker = crosshair.get()) {
    marker->transform().set_position(AimPoint);
    marker->transform().set_forward(transform().forward());
  }
  const Vec3 p = aim_target.transform().position();
  const Transform& eye = camera->transform();
  // A cosine of 0.5 is 60 degrees off the camera's forward; targets farther out, including those
  // behind the camera, get no mark.
  if (!aim_known_ || glm::dot(safe_normalize(p - eye.position()), eye.forward()) <= 0.5f) return;
  const Vec3 screen = camera->world_to_screen_point(p);
  const Texture* picture = nullptr;
  if (locked) {
    picture = TargetLockedTexture.get();
  } else {
    // Must stay ahead of the next call: setting the time scale to 1 would set a paused game
    // running again. That call also replaces any other time scale whenever a candidate in view is
    // marked.
    if (battle_state::paused) return;
    world().set_time_scale(1);
    picture = TargetLockOnTexture.get();
  }
  if (picture) draw_centered(*picture, Vec2(screen.x, screen.y));
}

void WeaponLauncherTank::DrawCrosshair() {
  Camera* camera = CurrentCamera.get();
  if (!ShowCrosshair || !camera) return;
  // Nothing before the first aim, nor for an aim point behind the camera (its projection would
  // land mirrored on the screen); the easing starts again from where the mark first shows.
  const Transform& eye = camera->transform();
  if (!aim_known_ || glm::dot(AimPoint - eye.position(), eye.forward()) <= camera->near_clip) {
    crosshair_shown_ = false;
    return;
  }
  const Vec3 projection = camera->world_to_screen_point(AimPoint);
  // On first showing, the mark starts at its true place instead of sliding in from an old one.
  if (!crosshair_shown_) crosshairPos = projection;
  crosshair_shown_ = true;
  // Closes a fifth of the gap on each pass: 100 pixels off becomes 80, then 64. The easing depends
  // on the number of passes, not on elapsed time.
  crosshairPos += (projection - crosshairPos) / 5.f;
  if (const Texture* picture = CrosshairTexture.get()) draw_centered(*picture, Vec2(crosshairPos.x, crosshairPos.y));
}

}  // namespace tf
