// Explosions, the camera shaker and the flash light: shake replacement and decay, the push,
// debris counts and scales, sounds, the held game, and the light's fade.
#include <gtest/gtest.h>

#include "engine/audio/audio_clip.h"
#include "engine/render/light.h"
#include "game/weapons/explosion_object_tank.h"
#include "game/weapons/explosion_tank.h"
#include "game/weapons/flash_light_tank.h"
#include "weapons_fixture.h"

namespace tf::testing {
namespace {

// Explosions act in two stages that the tests keep apart: shake, sound and debris are there as
// soon as Instantiate returns, while the push on bodies and the fading of shake and light need
// steps.
class Explosions : public WeaponsWorld {
 protected:
  // Call this before making an explosion whose shake is to be read, so that a camera with a shaker
  // exists by then.
  CameraShakerTank* shaker() {
    Camera* cam = main_camera();
    step();
    return cam->object().get_component<CameraShakerTank>();
  }
  // Null entries of the used list are skipped. Debris can be collected straight after Instantiate,
  // without a step.
  std::vector<SceneObject*> copies_of(SceneObject* tmpl) const {
    std::vector<SceneObject*> out;
    for (long long i = 0; i < pool->used_count(); ++i)
      if (ObjectPoolTank* p = pool->used_at(i); p && p->Prefab.get() == tmpl) out.push_back(&p->object());
    return out;
  }
};

TEST_F(Explosions, ANewShakeReplacesTheRunningOneAndItDecaysAsACosineOscillation) {
  CameraShakerTank* s = shaker();
  ASSERT_EQ(CameraEffects::Shaker.get(), s);
  CameraEffects::Shake({0, 1, 0}, {100, 0, 0});
  CameraEffects::Shake({0, 5, 0}, {1000, 0, 0});  // far away: the same strength
  // The power is the negated force of the last call alone: -5, where adding the two shakes would
  // give -6.
  EXPECT_EQ(s->force_power(), Vec3(0, -5, 0));
  EXPECT_EQ(s->PositionShaker, Vec3(1000, 0, 0));
  step();
  // One 0.02-second step takes off a tenth: -5 * 0.9 = -4.5.
  const float expected_power = -5 * (1 - 5 * 0.02f);
  EXPECT_NEAR(s->force_power().y, expected_power, 1e-4f);
  EXPECT_NEAR(s->ShakeMagnitude.y, std::cos(world->time().time * 80) * expected_power, 1e-3f);
  // At that rate 150 steps leave 0.9 to the power 150, less than a millionth of the start, far
  // below the limit checked.
  step_seconds(3);
  EXPECT_LT(std::abs(s->force_power().y), 0.01f);
}

TEST_F(Explosions, AnExplosionShakesPlaysOneOfItsSoundsAndPushesTheBodiesInItsRadius) {
  CameraShakerTank* s = shaker();
  weapon_system();
  SceneObject* near = world->create_object("Near");
  near->transform().set_position({2, 0, 0});
  near->add_component<BoxCollider>();
  auto* near_body = near->add_component<RigidBody>();
  // Without gravity, a body the explosion misses keeps a velocity of exactly zero, which the check
  // on Far needs.
  near_body->use_gravity = false;
  SceneObject* far = world->create_object("Far");
  far->transform().set_position({30, 0, 0});
  far->add_component<BoxCollider>();
  auto* far_body = far->add_component<RigidBody>();
  far_body->use_gravity = false;
  step();
  SceneObject* boom = poolable_template("Boom");
  auto* e = boom->add_component<ExplosionTank>();
  e->Force = 500;
  e->Radius = 10;
  // With a single sound in the list the random choice is settled, so the count of plays can be
  // exact.
  e->Sounds.push_back(find_audio_clip("explosion"));
  audio->clear_played();
  pool->Instantiate(boom, {0, 0, 0}, quat_identity());
  EXPECT_EQ(s->force_power(), Vec3(0, -5, 0));
  EXPECT_EQ(played("explosion"), 1);
  step();
  EXPECT_GT(near_body->velocity.x, 0.1f);
  EXPECT_EQ(far_body->velocity, Vec3(0));
}

TEST_F(Explosions, DebrisScaleFollowsScaleAndRandomScale) {
  struct Case {
    int scale;
    bool random;
    int lo, hi;  // debris scale range; 0,0: the template's own (2)
  };
  // A fixed 20 gives 20 for each piece, a random 20 gives whole numbers from 1 to 19, with 20
  // itself left out, and 0 leaves the template's scale of 2 alone.
  for (Case c : {Case{20, false, 20, 20}, Case{20, true, 1, 19}, Case{0, false, 2, 2}}) {
    SCOPED_TRACE(::testing::Message() << c.scale << c.random);
    TearDown();
    SetUp();
    weapon_system();
    SceneObject* piece = poolable_template("Piece");  // scale 2
    SceneObject* boom = poolable_template("Boom");
    auto* d = boom->add_component<ExplosionObjectTank>();
    d->Prefab = piece;
    d->Num = 30;
    d->Scale = c.scale;
    d->RandomScale = c.random;
    pool->Instantiate(boom, {0, 10, 0}, quat_identity());
    std::vector<SceneObject*> pieces = copies_of(piece);
    ASSERT_EQ(pieces.size(), 30u);
    // Both start beyond the expected ranges, so the first piece replaces them.
    int seen_lo = 1000, seen_hi = 0;
    for (SceneObject* p : pieces) {
      Vec3 s = p->transform().local_scale();
      EXPECT_EQ(s.x, s.y);
      seen_lo = std::min(seen_lo, static_cast<int>(s.x));
      seen_hi = std::max(seen_hi, static_cast<int>(s.x));
      Vec3 offset = p->transform().position() - Vec3(0, 10, 0);
      // Pieces start within about a unit of the explosion point sideways and less than two above
      // it; the extra 0.0001 absorbs rounding.
      EXPECT_GE(offset.x, -1.0001f);
      EXPECT_LE(offset.x, 0.9001f);
      EXPECT_LE(offset.y, 1.9001f);
    }
    EXPECT_GE(seen_lo, c.lo);
    EXPECT_LE(seen_hi, c.hi);
    // Thirty draws from 19 values practically cannot all be equal, so a spread shows that the
    // scale is drawn for each piece.
    if (c.random) {
      EXPECT_LT(seen_lo, seen_hi);
    }
  }
}

TEST_F(Explosions, NoDebrisStillShakesAndSoundsAndTheHeldGameExplodesNothing) {
  CameraShakerTank* s = shaker();
  weapon_system();
  SceneObject* boom = poolable_template("Boom");
  auto* d = boom->add_component<ExplosionObjectTank>();
  d->Prefab = poolable_template("Piece");
  d->Num = 0;
  d->Sounds.push_back(find_audio_clip("explosion"));
  audio->clear_played();
  SceneObject* first = pool->Instantiate(boom, {0, 0, 0}, quat_identity());
  EXPECT_EQ(s->force_power(), Vec3(0, -5, 0));
  EXPECT_EQ(played("explosion"), 1);
  EXPECT_EQ(pool->used_count(), 1);
  // Hands the first explosion back to the pool, so that the later count of 1 stands for the second
  // explosion alone.
  first->get_component<ObjectPoolTank>()->Destroying();

  // Clears the -5 left by the first explosion; otherwise the zero expected below could not show
  // that the held one did not shake.
  CameraEffects::Shake(Vec3(0), Vec3(0));
  // Asks for debris this time, so its absence is due to the held game and not to Num being 0.
  d->Num = 3;
  world->set_time_scale(0);
  pool->Instantiate(boom, {0, 0, 0}, quat_identity());
  EXPECT_EQ(s->force_power(), Vec3(0));
  // The played list was not cleared in between, so a count still at 1 means the second explosion
  // was silent.
  EXPECT_EQ(played("explosion"), 1);
  EXPECT_EQ(pool->used_count(), 1) << "no debris while the game is held";
}

TEST_F(Explosions, AFlashOfIntensityFourFadesOutInTwoSecondsAndIsBrightAgainWhenReused) {
  weapon_system();
  SceneObject* flash = poolable_template("Flash");
  flash->add_component<Light>()->intensity = 4;
  flash->add_component<FlashLightTank>();
  SceneObject* copy = pool->Instantiate(flash, {0, 0, 0}, quat_identity());
  Light* light = copy->get_component<Light>();
  // The light loses 2 units of intensity a second: 4 falls to 2 after one second and to 0 after
  // two.
  step_seconds(1);
  EXPECT_NEAR(light->intensity, 2, 0.05f);
  step_seconds(1);
  EXPECT_NEAR(light->intensity, 0, 0.05f);
  copy->get_component<ObjectPoolTank>()->Destroying();
  // The pool must return the same object, or the light pointer taken earlier would not show the
  // reused copy. Full brightness is back before any step.
  ASSERT_EQ(pool->Instantiate(flash, {0, 0, 0}, quat_identity()), copy);
  EXPECT_EQ(light->intensity, 4);
}

}  // namespace
}  // namespace tf::testing
