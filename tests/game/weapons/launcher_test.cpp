// The weapon launcher: fire-rate gate and reload, projectiles per shot, outlets in turn, the
// muzzle flash's outlet, lock-on timing, the held game, and the crosshair and lock-on markers.
#include <gtest/gtest.h>

#include "engine/audio/audio_clip.h"
#include "game/content/game_textures.h"
#include "game/weapons/weapon_launcher_tank.h"
#include "weapons_fixture.h"

namespace tf::testing {
namespace {

// Adds a ready-made launcher and a view of the pool to the weapons world. The world owns the
// objects behind the returned pointers, so they die with it.
class Launcher : public WeaponsWorld {
 protected:
  // An active launcher at the origin facing +z, firing `missile`, with the game's sounds.
  WeaponLauncherTank* launcher(SceneObject* missile) {
    SceneObject* o = world->create_object("Gun");
    auto* l = o->add_component<WeaponLauncherTank>();
    l->OnActive = true;
    l->Missile = missile;
    l->SoundGun.push_back(find_audio_clip("cannon"));
    l->SoundReloading = find_audio_clip("reload");
    l->SoundReloaded = find_audio_clip("click");
    return l;
  }
  // The pooled copies of `tmpl`, in cloning order.
  std::vector<SceneObject*> copies_of(SceneObject* tmpl) const {
    std::vector<SceneObject*> out;
    // Released copies are listed too, since Active is not checked, and destroyed ones are skipped.
    // A reused copy keeps its old place, so the last element is the newest shot only if that shot
    // made a new clone.
    for (long long i = 0; i < pool->used_count(); ++i)
      if (ObjectPoolTank* p = pool->used_at(i); p && p->Prefab.get() == tmpl) out.push_back(&p->object());
    return out;
  }
};

TEST_F(Launcher, HeldFireWithDefaultsGivesTenShotsTwoPeriodsApartThenAOneSecondReloadThenTenMore) {
  weapon_system();
  WeaponLauncherTank* gun = launcher(poolable_template("Round"));
  step();
  // Drops anything played during the first frame, so the sound counts at the end cover only the
  // loop.
  audio->clear_played();
  std::vector<double> shots;
  double reload_start = -1, reload_end = -1;
  // Ten shots take at least 0.3 + 9 * 0.6 = 5.7 s, the reload 1 s and ten more shots 5.4 s, about
  // 12.1 s in all. The second reload then lasts until at least 13.1 s, so stopping at 13.0 lands
  // inside it.
  while (world->time().time < 13.0) {
    int ammo = gun->Ammo;
    bool reloading = gun->Reloading;
    gun->Shoot();
    if (gun->Ammo < ammo) shots.push_back(world->time().time);
    step();
    // Ammo and Reloading are sampled before Shoot, so a change is seen whether it happens in the
    // call or in the step. The tests for a negative value keep only the first reload.
    if (!reloading && gun->Reloading && reload_start < 0) reload_start = world->time().time;
    if (reloading && !gun->Reloading && reload_end < 0) reload_end = world->time().time;
  }
  ASSERT_EQ(shots.size(), 20u);
  EXPECT_GT(shots[0], 0.3);
  for (size_t i = 1; i < shots.size(); ++i) EXPECT_GE(shots[i] - shots[i - 1], 0.6 - 1e-6) << "shot " << i;
  EXPECT_GT(reload_start, shots[9]);
  EXPECT_LT(reload_start, shots[10]);
  // Both times are read at frame boundaries, so the measured length can be off by a frame or so.
  EXPECT_NEAR(reload_end - reload_start, 1.0, 0.03);
  EXPECT_LE(reload_end, shots[10]);
  EXPECT_EQ(played("cannon"), 20);
  // The second magazine is empty too by now: its reload has started, not ended.
  EXPECT_EQ(played("reload"), 2);
  EXPECT_EQ(played("click"), 1);
  EXPECT_TRUE(gun->Reloading);
}

TEST_F(Launcher, EveryShotSpawnsNumBulletProjectilesWithTheirOwnSpreadAndCostsOneRound) {
  struct Case { int num_bullet; };
  for (Case c : {Case{1}, Case{3}}) {
    SCOPED_TRACE(c.num_bullet);
    // Rebuilds the world by hand so each case starts with an empty pool and a full magazine.
    // Pointers from the previous pass are dead after this, which is why everything is created
    // again inside the loop.
    TearDown();
    SetUp();
    weapon_system();
    SceneObject* round = poolable_template("Round");
    WeaponLauncherTank* gun = launcher(round);
    gun->NumBullet = c.num_bullet;
    gun->Spread = 5;
    // Longer than the 0.3 s a new launcher waits before its first shot.
    step_seconds(0.4);
    gun->Shoot();
    std::vector<SceneObject*> rounds = copies_of(round);
    ASSERT_EQ(static_cast<int>(rounds.size()), c.num_bullet);
    // The magazine of 10 loses one round per shot, even when the shot sends out three projectiles.
    EXPECT_EQ(gun->Ammo, 9);
    for (size_t i = 1; i < rounds.size(); ++i)
      EXPECT_GT(glm::distance(rounds[i]->transform().forward(), rounds[0]->transform().forward()), 1e-4f);
    // With no outlets set, projectiles start at the launcher itself, which stands at the origin.
    // Spread turns them but does not move them.
    for (SceneObject* r : rounds) EXPECT_EQ(r->transform().position(), Vec3(0));
  }
}

TEST_F(Launcher, AHugeNumBulletFiresABoundedVolleyWithOneWarning) {
  weapon_system();
  SceneObject* round = poolable_template("Round");
  WeaponLauncherTank* gun = launcher(round);
  gun->NumBullet = 2147483647;  // set from the console or bad scene data
  // Removes the wait between shots, so the second volley can go one frame after the first.
  gun->FireRate = 0;
  step_seconds(0.4);
  mark_log();
  gun->Shoot();
  size_t first = copies_of(round).size();
  EXPECT_GT(first, 1u);
  EXPECT_LE(first, 32u);
  step();
  gun->Shoot();
  // Both volleys were cut short but only one warning may appear. The ammo of 8 below proves that
  // the second volley was really fired.
  EXPECT_EQ(log_count(LogLevel::Warning), 1u);
  EXPECT_TRUE(log_has("NumBullet 2147483647"));
  EXPECT_EQ(gun->Ammo, 8);
}

TEST_F(Launcher, ShotsLeaveTheOutletsInTurnAndTheFlashSitsOnTheOutletThatIsNowCurrent) {
  weapon_system();
  SceneObject* round = poolable_template("Round");
  SceneObject* flash = poolable_template("Flash");
  WeaponLauncherTank* gun = launcher(round);
  gun->Muzzle = flash;
  gun->InfinityAmmo = true;
  for (int i = 0; i < 3; ++i) {
    SceneObject* outlet = world->create_object("Outlet" + std::to_string(i), &gun->object());
    // Outlets sit at x = -1, 0 and 1, so a round's x plus 1, rounded, is the index of the outlet
    // it left from.
    outlet->transform().set_local_position({static_cast<float>(i) - 1, 0, 1});
    gun->MissileOuter.emplace_back(outlet);
  }
  std::vector<int> used;
  for (int shot = 0; shot < 4; ++shot) {
    // More than the 0.6 s between shots, so each call to Shoot in this loop fires.
    step_seconds(0.7);
    size_t before = copies_of(round).size();
    gun->Shoot();
    std::vector<SceneObject*> rounds = copies_of(round);
    // Also makes sure the shot was a new clone, which is what lets rounds.back() stand for it
    // below.
    ASSERT_EQ(rounds.size(), before + 1);
    used.push_back(static_cast<int>(std::lround(rounds.back()->transform().position().x + 1)));
    if (shot == 0) {
      std::vector<SceneObject*> flashes = copies_of(flash);
      ASSERT_EQ(flashes.size(), 1u);
      // The shot has already advanced the current outlet to 1 when the flash gets its parent,
      // while its position was taken at outlet 0. Parent and position therefore differ on purpose.
      EXPECT_EQ(flashes[0]->parent(), gun->MissileOuter[1].get());
      EXPECT_NEAR(flashes[0]->transform().position().x, -1, 1e-4f);  // placed at outlet 0
    }
  }
  // The fourth shot wraps round to the first outlet.
  EXPECT_EQ(used, (std::vector<int>{0, 1, 2, 0}));
}

TEST_F(Launcher, WithoutOutletsOrTemplatesAShotStillCountsAndNothingBreaks) {
  weapon_system();
  WeaponLauncherTank* gun = launcher(nullptr);
  step_seconds(0.4);
  gun->Shoot();
  EXPECT_EQ(gun->Ammo, 9);
  // Zero rather than -1 shows that the pool was running and simply had nothing to clone.
  EXPECT_EQ(pool->used_count(), 0);
  EXPECT_EQ(world->error_count(), 0u);
}

TEST_F(Launcher, AnOutletTheSceneLostIsOneErrorLineNotACrash) {
  weapon_system();
  SceneObject* round = poolable_template("Round");
  WeaponLauncherTank* gun = launcher(round);
  SceneObject* outlet = world->create_object("Outlet", &gun->object());
  gun->MissileOuter.emplace_back(outlet);
  // The launcher's list still has its entry for the outlet, but the object behind it is gone.
  world->destroy(outlet);
  step_seconds(0.4);
  world->guarded(gun, "Shoot", [&] { gun->Shoot(); });
  // Waits past the 0.6 s between shots, so the second call is not just refused by the fire-rate
  // gate. The same failure twice must still give one error line.
  step_seconds(0.7);
  world->guarded(gun, "Shoot", [&] { gun->Shoot(); });
  EXPECT_EQ(log_count(LogLevel::Error), 1u);
  EXPECT_EQ(pool->used_count(), 0);
}

TEST_F(Launcher, NothingFiresWhileTheTimeScaleIsZero) {
  weapon_system();
  SceneObject* round = poolable_template("Round");
  WeaponLauncherTank* gun = launcher(round);
  gun->InfinityAmmo = false;
  // Lets the fire-rate wait run out first, so the zero time scale is the only thing left that can
  // refuse a shot. The shot right after the scale returns to 1 confirms it.
  step_seconds(1);
  world->set_time_scale(0);
  gun->Shoot();
  step();
  gun->Shoot();
  EXPECT_EQ(gun->Ammo, 10);
  EXPECT_EQ(pool->used_count(), 0);
  world->set_time_scale(1);
  gun->Shoot();
  EXPECT_EQ(gun->Ammo, 9);
}

// Lock-on: a target 50 units ahead; what drops the lock, and when it may come back.
enum class Unlocker { Range, Cone, Reload };

// The wait is 2 s by default: no lock at 1.9 s, a lock by 2.1 s. After an unlock the same wait is
// measured again, with no lock at 1.8 s and one by 2.1 s.
TEST_F(Launcher, ALockComesTimeToLockAfterTheLastUnlockAndEachUnlockRestartsTheWait) {
  for (Unlocker how : {Unlocker::Range, Unlocker::Cone, Unlocker::Reload}) {
    SCOPED_TRACE(static_cast<int>(how));
    TearDown();
    SetUp();
    weapon_system();
    SceneObject* enemy = target("Enemy", {0, 0, 50});
    WeaponLauncherTank* gun = launcher(poolable_template("Round"));
    gun->Seeker = true;
    step_seconds(1.9);
    EXPECT_EQ(gun->locked_target(), nullptr) << "before TimeToLock";
    step_seconds(0.2);
    ASSERT_EQ(gun->locked_target(), enemy);

    switch (how) {
      case Unlocker::Range: enemy->transform().set_position({0, 0, 500}); break;
      // About 80 degrees off the launcher's forward axis but only some 61 units away, so it is the
      // angle that drops the lock.
      case Unlocker::Cone: enemy->transform().set_position({60, 0, 10}); break;
      case Unlocker::Reload: gun->Ammo = 0; break;
    }
    step();
    EXPECT_EQ(gun->locked_target(), nullptr);
    // The target is back in view at once, so only the restarted wait can hold the lock off. In the
    // reload case the 1 s reload runs within that wait and does not lengthen it.
    enemy->transform().set_position({0, 0, 50});
    step_seconds(1.8);
    EXPECT_EQ(gun->locked_target(), nullptr) << "the wait restarted at the unlock";
    step_seconds(0.3);
    EXPECT_EQ(gun->locked_target(), enemy);
  }
}

TEST_F(Launcher, TheFirstRequestForATagLocksNothingEvenWhenTheWaitIsOver) {
  weapon_system();
  SceneObject* enemy = target("Enemy", {5, 0, 50});
  WeaponLauncherTank* gun = launcher(poolable_template("Round"));
  gun->Seeker = true;
  // With no wait to serve, the only delay left is the one between asking for a tag and getting its
  // targets.
  gun->TimeToLock = 0;
  step();  // the launcher's first frame: it only asks
  EXPECT_EQ(gun->locked_target(), nullptr);
  step();
  EXPECT_EQ(gun->locked_target(), enemy);
}

TEST_F(Launcher, LockedTargetThatIsDestroyedJustEmptiesTheLock) {
  weapon_system();
  SceneObject* enemy = target("Enemy", {0, 0, 50});
  WeaponLauncherTank* gun = launcher(poolable_template("Round"));
  gun->Seeker = true;
  gun->TimeToLock = 0;
  step(3);
  ASSERT_EQ(gun->locked_target(), enemy);
  world->destroy(enemy);
  // From here enemy points to a destroyed object and must not be used; the launcher's own
  // reference has to test empty.
  step(3);
  EXPECT_EQ(gun->locked_target(), nullptr);
  EXPECT_EQ(world->error_count(), 0u);
}

// What a GUI pass draws, once locked: the locked marker, the candidate marker, the crosshair;
// nothing while the controls card is up.
TEST_F(Launcher, MarkersAndCrosshairFollowPauseAndTheCrosshairSwitch) {
  struct Case {
    bool paused;
    bool crosshair;
    int images;
    bool help = false;  // the controls card is up
  };
  // Three images are the two markers and the crosshair. Pausing or switching the crosshair off
  // each removes one, and the controls card removes all three, yet the time scale still returns to
  // 1 in that case.
  for (Case c : {Case{false, true, 3}, Case{true, true, 2}, Case{false, false, 2}, Case{false, true, 0, true}}) {
    SCOPED_TRACE(::testing::Message() << c.paused << c.crosshair << c.help);
    TearDown();
    SetUp();
    weapon_system();
    main_camera();
    target("Enemy", {0, 0, 50});
    WeaponLauncherTank* gun = launcher(poolable_template("Round"));
    gun->Seeker = true;
    gun->TimeToLock = 0;
    gun->ShowCrosshair = c.crosshair;
    gun->CrosshairTexture = crosshair_texture();
    gun->TargetLockOnTexture = lock_on_texture();
    gun->TargetLockedTexture = icon_texture("lock");
    step(3);
    ASSERT_NE(gun->locked_target(), nullptr);
    // The flags change only once the lock exists, so the cases differ in what is drawn and not in
    // whether a target was found.
    GameManager::PauseBool = c.paused;
    battle_state::help_shown = c.help;
    // A value that is neither 0 nor 1, so it shows whether drawing has reset the scale.
    world->set_time_scale(0.5f);
    step();
    int images = 0;
    for (const auto& r : drawn->last_frame()) images += r.kind == UiDrawRecord::Image;
    EXPECT_EQ(images, c.images);
    // Drawing a candidate marker while not paused puts the time scale back to 1.
    EXPECT_EQ(world->time().time_scale, c.paused ? 0.5f : 1.f);
  }
}

// The crosshair shows only once the launcher has aimed, and never for an aim point behind the
// camera (its projection would land mirrored on the screen).
TEST_F(Launcher, NoCrosshairBeforeTheFirstAimNorBehindTheCamera) {
  weapon_system();
  main_camera();
  WeaponLauncherTank* gun = launcher(poolable_template("Round"));
  gun->CrosshairTexture = crosshair_texture();
  // Reads the latest frame on each call and counts images only, so other kinds of draw record do
  // not matter.
  auto images = [&] {
    int n = 0;
    for (const auto& r : drawn->last_frame()) n += r.kind == UiDrawRecord::Image;
    return n;
  };
  frame_seconds = 0.01;  // the first frame runs no physics step: nothing has aimed yet
  step();
  EXPECT_EQ(images(), 0);
  step(4);
  EXPECT_EQ(images(), 1);
  gun->transform().set_euler_angles({0, 180, 0});  // the aim point is now behind the camera
  step(4);
  EXPECT_EQ(images(), 0);
  gun->transform().set_euler_angles({0, 0, 0});
  step(4);
  EXPECT_EQ(images(), 1);
}

TEST_F(Launcher, AimingAtItsOwnKindOfProjectileLeavesTheAimAlone) {
  weapon_system();
  SceneObject* round = poolable_template("Round");
  // The tag goes on the template because the launcher compares what it aims at with its own
  // Missile.
  round->set_tag("Projectile");
  WeaponLauncherTank* gun = launcher(round);
  SceneObject* wall = target("Wall", {0, 0, 30}, "Untagged");
  step(2);
  EXPECT_EQ(gun->AimObject.get(), wall);
  // The wall's centre is at 30 and the aim point lies on its near face, one unit closer.
  EXPECT_NEAR(gun->AimPoint.z, 29, 1e-3f);
  // Stands between gun and wall. If it were accepted, AimObject would change and the aim point
  // would move to about z = 9.
  SceneObject* shot = target("Shot", {0, 0, 10}, "Projectile");
  step(2);
  EXPECT_EQ(gun->AimObject.get(), wall);
  EXPECT_NEAR(gun->AimPoint.z, 29, 1e-3f);
  world->destroy(shot);
  world->destroy(wall);
  step(2);
  EXPECT_EQ(gun->AimObject.get(), nullptr);
  // With nothing ahead the aim point falls 10000 units out. Floats near that size are about 0.001
  // apart, hence the wider tolerance.
  EXPECT_NEAR(gun->AimPoint.z, 10000, 1e-2f);
}

}  // namespace
}  // namespace tf::testing
