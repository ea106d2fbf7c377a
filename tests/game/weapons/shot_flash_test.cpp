// A shot's flash and kick: the light flares and dies away without going below nothing, the turret
// jumps back along its forward and comes home, the bigger kick of the moment wins; and in a world
// nobody sees, nothing moves.
#include <gtest/gtest.h>

#include <memory>

#include "engine/render/light.h"
#include "engine/render/render_fixture.h"
#include "game/weapons/shot_flash.h"

namespace tf::testing {
namespace {

struct Gun {
  SceneObject* turret;
  GunRecoil* recoil;
  SceneObject* launcher;
};

Gun make_gun(World& w) {
  SceneObject* turret = w.create_object("Turret");
  turret->transform().set_local_position({0, 1.1f, -0.2f});
  turret->transform().set_local_euler_angles({0, 90, 0});  // the gun points along +x
  auto* recoil = turret->add_component<GunRecoil>();
  recoil->set_enabled(false);
  SceneObject* launcher = w.create_object("Cannon", turret);
  launcher->transform().set_local_position({0, 0.25f, 2.8f});
  return {turret, recoil, launcher};
}

SceneObject* fire(World& w, SceneObject& launcher, float recoil) {
  SceneObject* flash = w.create_object("Flash", &launcher);
  flash->set_active(false);
  auto* light = flash->add_component<Light>();
  light->intensity = 8;
  auto* f = flash->add_component<ShotFlash>();
  f->LightSeconds = 0.1f;
  f->Recoil = recoil;
  flash->set_active(true);
  return flash;
}

class ShotFlashes : public DrawnRenderWorld {};

TEST_F(ShotFlashes, TheGunKicksBackAlongItsForwardAndComesHomeWhileTheLightDiesAway) {
  Gun gun = make_gun(*world);
  const Vec3 rest = gun.turret->transform().local_position();
  step();
  Light* light = fire(*world, *gun.launcher, 0.3f)->get_component<Light>();
  step(2);
  const Vec3 back = gun.turret->transform().local_position() - rest;
  EXPECT_GT(-back.x, 0.2f) << "back along the gun, against +x";
  EXPECT_NEAR(back.y, 0, 1e-5f);
  EXPECT_NEAR(back.z, 0, 1e-4f);
  EXPECT_GT(light->intensity, 2);
  step_seconds(0.5);
  EXPECT_EQ(gun.turret->transform().local_position(), rest);
  EXPECT_FALSE(gun.recoil->enabled()) << "idle again";
  EXPECT_EQ(light->intensity, 0) << "dark, and never below";
}

TEST_F(ShotFlashes, TheBiggerKickOfTheMomentWins) {
  Gun gun = make_gun(*world);
  step();
  gun.recoil->Kick(0.3f);
  step();
  gun.recoil->Kick(0.02f);  // the machine gun beside the cannon
  step();
  EXPECT_GT(gun.recoil->offset(), 0.15f);
}

class UnseenShotFlashes : public RenderWorld {};

TEST_F(UnseenShotFlashes, NothingMovesInAWorldNobodySees) {
  Gun gun = make_gun(*world);
  const Vec3 rest = gun.turret->transform().local_position();
  step();
  fire(*world, *gun.launcher, 0.3f);
  step(3);
  EXPECT_EQ(gun.turret->transform().local_position(), rest);
}

}  // namespace
}  // namespace tf::testing
