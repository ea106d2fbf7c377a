// Projectile movers: bullet speeds and reuse, missile velocity and jitter, homing onto a moving
// target, losing and finding targets, the lifetime fuse, and pooled reuse with no stale owner.
#include <gtest/gtest.h>

#include "game/weapons/damage_tank.h"
#include "game/weapons/mover_bullet_tank.h"
#include "game/weapons/mover_missile_tank.h"
#include "game/weapons/weapon_launcher_tank.h"
#include "weapons_fixture.h"

namespace tf::testing {
namespace {

// Templates are built and tuned first, then fired through the pool, so a shot starts with the
// template's settings. Values set after firing belong to that one pooled object.
class Projectiles : public WeaponsWorld {
 protected:
  // A poolable projectile template with a sphere body (no gravity).
  SceneObject* projectile_template(const std::string& name) {
    SceneObject* t = world->create_template(name);
    t->add_component<ObjectPoolTank>();
    t->add_component<SphereCollider>()->radius = 0.3f;
    auto* body = t->add_component<RigidBody>();
    body->use_gravity = false;
    return t;
  }
  // Spawns straight from the pool with no launcher involved, so nothing here gives the shot an
  // owner or a target.
  SceneObject* fire(SceneObject* tmpl, const Vec3& at = Vec3(0), const Vec3& dir = kForward) {
    return pool->Instantiate(tmpl, at, look_rotation(dir));
  }
};

TEST_F(Projectiles, BulletsFlyAtTheirSpeedAndAccelerateUpToSpeedMax) {
  struct Case {
    float speed, max, mult;
    float after_half_second, after_second;
  };
  // The first case starts at its cap and holds 80. The second gains 100 per second from 10: 60
  // after 0.5 s, then 110 after 1 s if it were not capped at 80.
  for (Case c : {Case{80, 80, 1, 80, 80}, Case{10, 80, 100, 60, 80}}) {
    SCOPED_TRACE(c.speed);
    // Each case needs a fresh world. The first pass drops the one the test framework set up, and
    // the framework's own TearDown closes the last.
    TearDown();
    SetUp();
    weapon_system();
    SceneObject* tmpl = projectile_template("Bullet");
    auto* m = tmpl->add_component<MoverBulletTank>();
    m->Lifetime = 5;
    m->Speed = c.speed;
    m->SpeedMax = c.max;
    m->SpeedMult = c.mult;
    SceneObject* b = fire(tmpl);
    step(25);
    RigidBody* body = b->get_component<RigidBody>();
    // One 0.02 s step adds 100 * 0.02 = 2 to the speed, so the tolerance allows for being one step
    // early or late.
    EXPECT_NEAR(body->velocity.z, c.after_half_second, 2.1f);
    step(25);
    EXPECT_GE(body->velocity.z, c.after_second - 0.01f);
    EXPECT_LE(body->velocity.z, c.after_second + 2.01f);  // the last step may overshoot
    EXPECT_NEAR(body->velocity.x, 0, 1e-3f);
  }
}

TEST_F(Projectiles, AReusedBulletStartsAgainAtItsInitialSpeed) {
  weapon_system();
  SceneObject* tmpl = projectile_template("Bullet");
  auto* m = tmpl->add_component<MoverBulletTank>();
  m->Lifetime = 1;
  m->Speed = 10;
  m->SpeedMult = 100;
  SceneObject* b = fire(tmpl);
  step_seconds(1.2);  // released by its lifetime
  ASSERT_FALSE(b->active_self());
  // Acceleration is written back into Speed itself, so the pooled component really holds a changed
  // value that the next spawn has to undo.
  EXPECT_GT(b->get_component<MoverBulletTank>()->Speed, 50);
  SceneObject* again = fire(tmpl);
  ASSERT_EQ(again, b);
  EXPECT_EQ(b->get_component<MoverBulletTank>()->Speed, 10);
}

TEST_F(Projectiles, MissileVelocityIsForwardTimesSpeedTimesStepPlusBoundedJitter) {
  struct Case { Vec3 noise; };
  for (Case c : {Case{Vec3(0)}, Case{Vec3(20)}}) {
    TearDown();
    SetUp();
    weapon_system();
    SceneObject* tmpl = projectile_template("Missile");
    auto* m = tmpl->add_component<MoverMissileTank>();
    m->Noise = c.noise;
    // No acceleration, so the forward part of the velocity stays constant and can be subtracted
    // below.
    m->SpeedMult = 0;
    SceneObject* missile = fire(tmpl);
    RigidBody* body = missile->get_component<RigidBody>();
    float worst = 0;
    for (int i = 0; i < 20; ++i) {
      step();
      // 1.6 is the missile's default Speed of 80 times the 0.02 s step. What remains after
      // subtracting it is the jitter alone.
      Vec3 jitter = body->velocity - missile->transform().forward() * 1.6f;
      worst = std::max({worst, std::abs(jitter.x), std::abs(jitter.y), std::abs(jitter.z)});
    }
    if (c.noise.x == 0) {
      EXPECT_LT(worst, 1e-3f);
    } else {
      // The upper bound is the Noise value plus rounding. The lower one makes sure that jitter
      // happens at all, since a missile without it would also stay under 20.
      EXPECT_LE(worst, 20.01f);
      EXPECT_GT(worst, 5.f);
    }
  }
}

class Homing : public Projectiles {
 protected:
  SceneObject* homing_template() {
    SceneObject* tmpl = projectile_template("Missile");
    auto* m = tmpl->add_component<MoverMissileTank>();
    m->Speed = 1500;  // 30 units per second
    m->SpeedMax = 1500;
    m->Noise = Vec3(1);
    m->Damping = 5;
    m->LifeTime = 8;
    tmpl->add_component<DamageTank>()->Damage = 20;
    return tmpl;
  }
};

TEST_F(Homing, AHomingMissileReachesATargetThatMovesAcrossItsPath) {
  weapon_system();
  SceneObject* enemy = target("Enemy", {-6, 0, 40});
  SceneObject* missile = fire(homing_template());
  missile->get_component<MoverMissileTank>()->Target = enemy;
  // The enemy drifts 0.06 units a frame, 3 per second. At 30 units per second the missile needs
  // roughly 70 frames for the 40 units, so 200 frames leave ample room, and a miss ends the loop
  // instead of hanging it.
  for (int i = 0; i < 200 && probe(enemy)->hits == 0; ++i) {
    enemy->transform().set_position(enemy->transform().position() + Vec3(3 * 0.02f, 0, 0));
    step();
  }
  EXPECT_EQ(probe(enemy)->hits, 1);
  EXPECT_FALSE(missile->get_component<ObjectPoolTank>()->Active) << "released on impact";
}

TEST_F(Homing, ATargetLeavingTheConeIsDroppedAndASeekerFindsTheNearerOneWithin42Frames) {
  weapon_system();
  SceneObject* decoy = target("Decoy", {0, 0, 60}, "Tower");
  SceneObject* near = target("Near", {2, 0, 40}, "Enemy");
  target("OutOfRange", {0, 0, 200}, "Enemy");
  // Launchers have asked for these tags already in a battle; the finder answers from then on.
  finder->FindTargetTag("Enemy");
  finder->FindTargetTag("Tower");
  SceneObject* tmpl = homing_template();
  auto* m = tmpl->get_component<MoverMissileTank>();
  m->Seeker = true;
  // 50 * 0.02 is 1 unit per second, so the missile moves about one unit during the whole search
  // and the distances to the targets barely change.
  m->Speed = m->SpeedMax = 50;  // nearly still: this is about choosing
  m->Noise = Vec3(0);
  SceneObject* missile = fire(tmpl);
  auto* mover = missile->get_component<MoverMissileTank>();
  mover->TargetTag = {"Enemy", "Tower"};
  mover->Target = decoy;
  step();
  EXPECT_EQ(mover->Target.get(), decoy);
  decoy->transform().set_position({0, 0, -60});  // behind it now
  step();
  // The target is dropped within one frame and not replaced in that same frame, which lets the
  // loop below count the search from zero.
  EXPECT_EQ(mover->Target.get(), nullptr);
  int frames = 0;
  // The limit of 50 lies above the allowed 42, so a late or failed search ends the loop and is
  // reported by the checks.
  while (!mover->Target && frames < 50) {
    step();
    ++frames;
  }
  EXPECT_EQ(mover->Target.get(), near);
  EXPECT_LE(frames, 42);
}

TEST_F(Homing, AMissileWithADamageDealerGoesOffHalfASecondBeforeItsLifetimeEnds) {
  weapon_system();
  SceneObject* tmpl = homing_template();
  tmpl->get_component<MoverMissileTank>()->LifeTime = 5;
  tmpl->get_component<MoverMissileTank>()->Noise = Vec3(0);
  SceneObject* missile = fire(tmpl);
  auto* fuse = missile->get_component<DamageTank>();
  // With a LifeTime of 5 the fuse is due at 4.5 s. The readings at 4.4 and 4.6 s bracket it, and
  // the second still comes before the lifetime could release the missile.
  step_seconds(4.4);
  EXPECT_EQ(fuse->times_fired(), 0);
  step_seconds(0.2);
  EXPECT_EQ(fuse->times_fired(), 1);
  EXPECT_FALSE(missile->active_self());
}

TEST_F(Homing, AReusedMissileCarriesNoOwnerTargetOrIgnoredCollidersFromItsLastShot) {
  weapon_system();
  SceneObject* tmpl = homing_template();
  auto make_tank = [&](const std::string& name, float x) {
    SceneObject* tank = world->create_object(name);
    tank->set_tag("Player");
    tank->transform().set_position({x, 0, 0});
    // The collider sits on the tank's root, the object that the checks below expect as Owner and
    // whose collider the missile must ignore.
    tank->add_component<BoxCollider>();
    SceneObject* gun = world->create_object("Gun", tank);
    gun->transform().set_local_position({0, 0, 2});
    auto* l = gun->add_component<WeaponLauncherTank>();
    l->Missile = tmpl;
    l->InfinityAmmo = true;
    return l;
  };
  WeaponLauncherTank* a = make_tank("TankA", 0);
  WeaponLauncherTank* b = make_tank("TankB", 20);
  SceneObject* enemy = target("Enemy", {0, 50, 0});
  step_seconds(0.5);
  a->Shoot();
  // Exactly one object in use means that used_at(0) is the missile just fired.
  ASSERT_EQ(pool->used_count(), 1);
  SceneObject* missile = &pool->used_at(0)->object();
  auto* mover = missile->get_component<MoverMissileTank>();
  auto* dealer = missile->get_component<DamageTank>();
  Collider* own = missile->get_component<Collider>();
  Collider* tank_a = a->object().root()->get_component<Collider>();
  // Set by hand so that there is a stale target to clear, along with the owner and the ignored
  // collider pair.
  mover->Target = enemy;
  EXPECT_EQ(mover->Owner.get(), a->object().root());
  EXPECT_EQ(dealer->Owner.get(), a->object().root());
  EXPECT_TRUE(physics->is_ignoring(own, tank_a));
  missile->get_component<ObjectPoolTank>()->Destroying();

  // Handed out again by something that is not a launcher: clean.
  ASSERT_EQ(fire(tmpl, {0, 0, 30}), missile);
  EXPECT_EQ(mover->Owner.get(), nullptr);
  EXPECT_EQ(mover->Target.get(), nullptr);
  EXPECT_EQ(dealer->Owner.get(), nullptr);
  EXPECT_FALSE(physics->is_ignoring(own, tank_a));
  // The pool part's LifeTime has to follow the mover's, 8 here from homing_template.
  EXPECT_EQ(missile->get_component<ObjectPoolTank>()->LifeTime, mover->LifeTime);
  // Released again so that the next shot can reuse this object; the cached mover, dealer and
  // collider pointers are still the ones read below.
  missile->get_component<ObjectPoolTank>()->Destroying();

  // Fired by the other tank: its owner only.
  b->Shoot();
  ASSERT_EQ(pool->used_count(), 1);
  EXPECT_EQ(dealer->Owner.get(), b->object().root());
  EXPECT_TRUE(physics->is_ignoring(own, b->object().root()->get_component<Collider>()));
  // The pair ignored for the first tank must not come back with the second shot, or this missile
  // would pass through that tank.
  EXPECT_FALSE(physics->is_ignoring(own, tank_a));
}

}  // namespace
}  // namespace tf::testing
