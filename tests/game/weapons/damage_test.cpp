// Damage dealers: direct and explosive damage with the owner and ignore tags, the look-back ray,
// timed fuses and the held game, the chain's choice of targets, the ray weapon, and the enemy
// missile's contact with the player's tank.
#include <gtest/gtest.h>

#include "engine/render/line_renderer.h"
#include "game/weapons/chain_damage_tank.h"
#include "game/weapons/damage_tank.h"
#include "game/weapons/mover_bullet_tank.h"
#include "game/weapons/ray_shoot_tank.h"
#include "weapons_fixture.h"

namespace tf::testing {
namespace {

// Each test sets up a template, takes a live copy from the pool, steps the world and reads the
// outcome from the dealer's times_fired and the targets' probes. Settings made on a template must
// come before Instantiate to reach the copy.
class Damage : public WeaponsWorld {
 protected:
  // A pooled shell template flying +z at `speed`, with a DamageTank.
  SceneObject* shell_template(float speed, bool explosive) {
    SceneObject* t = world->create_template("Shell");
    t->add_component<ObjectPoolTank>();
    t->add_component<SphereCollider>()->radius = 0.3f;
    t->add_component<RigidBody>()->use_gravity = false;
    auto* m = t->add_component<MoverBulletTank>();
    m->Lifetime = 5;
    // With both speeds equal, travel can be worked out from one number: at 30, a shell covers the
    // 10 units to a target in about a third of a second.
    m->Speed = m->SpeedMax = speed;
    auto* d = t->add_component<DamageTank>();
    d->Explosive = explosive;
    d->DamageRadius = 6;
    d->ExplosionRadius = 6;
    return t;
  }
  // Finds the copies in use that were made from one template, in the order of the pool's used
  // list. An entry can be null, hence the check on p.
  std::vector<SceneObject*> copies_of(SceneObject* tmpl) const {
    std::vector<SceneObject*> out;
    for (long long i = 0; i < pool->used_count(); ++i)
      if (ObjectPoolTank* p = pool->used_at(i); p && p->Prefab.get() == tmpl) out.push_back(&p->object());
    return out;
  }
};

// Friendly and Shooter stand inside the 6-unit blast radius, so their zero counts come from the
// tag and owner rules; Far, 30 units to the side, is the one spared by distance.
TEST_F(Damage, EverythingInTheRadiusIsHitExactlyOnceExceptTheOwnerAndIgnoredTags) {
  struct Receiver {
    const char* name;
    Vec3 position;
    const char* tag;
    int direct_hits, explosive_hits;
  };
  const Receiver receivers[] = {
      {"Struck", {0, 0, 10}, "Enemy", 1, 1},     {"Beside", {3, 0, 11}, "Enemy", 0, 1},
      {"Behind", {-3, 0, 12}, "Enemy", 0, 1},    {"Far", {30, 0, 10}, "Enemy", 0, 0},
      {"Friendly", {-3, 0, 8}, "Friend", 0, 0},  {"Shooter", {4, 0, 7}, "Player", 0, 0},
  };
  for (bool explosive : {false, true}) {
    SCOPED_TRACE(explosive);
    // A fresh world for each mode. Calling TearDown first keeps the pairs balanced: it closes the
    // SetUp that gtest ran, and gtest's final TearDown closes the last one made here.
    TearDown();
    SetUp();
    weapon_system();
    std::vector<SceneObject*> made;
    for (const Receiver& r : receivers) made.push_back(target(r.name, r.position, r.tag));
    SceneObject* shell = pool->Instantiate(shell_template(30, explosive), {0, 0, 0}, quat_identity());
    auto* dealer = shell->get_component<DamageTank>();
    // The index follows the receivers table: made[5] is Shooter and made[0] is Struck. Reordering
    // the table breaks these lookups.
    dealer->Owner = made[5];
    dealer->IgnoreTag = {"Friend"};
    step_seconds(1);
    EXPECT_EQ(dealer->times_fired(), 1);
    for (size_t i = 0; i < made.size(); ++i) {
      SCOPED_TRACE(receivers[i].name);
      EXPECT_EQ(probe(made[i])->hits, explosive ? receivers[i].explosive_hits : receivers[i].direct_hits);
    }
    EXPECT_EQ(probe(made[0])->last_owner.get(), made[5]);
    // The total is 20 in both modes, so an explosive shell does not add a direct hit to its blast
    // damage.
    EXPECT_EQ(probe(made[0])->total, 20);
  }
}

TEST_F(Damage, AShellHittingAnIgnoredTagNeitherDamagesItNorGoesOff) {
  weapon_system();
  SceneObject* friendly = target("Friendly", {0, 0, 6}, "Friend");
  SceneObject* shell = pool->Instantiate(shell_template(30, true), {0, 0, 0}, quat_identity());
  auto* dealer = shell->get_component<DamageTank>();
  dealer->IgnoreTag = {"Friend"};
  // Half a second at speed 30 is 15 units of travel, enough to reach the friendly at z = 6, and
  // well short of the 5-second Lifetime, so the shell would still be active.
  step_seconds(0.5);
  EXPECT_EQ(probe(friendly)->hits, 0);
  EXPECT_EQ(dealer->times_fired(), 0);
  EXPECT_TRUE(shell->get_component<ObjectPoolTank>()->Active);
}

TEST_F(Damage, AFastShellThroughAThinWallGoesOffByItsLookBackRayAtItsOwnPosition) {
  weapon_system();
  SceneObject* wall = target("Wall", {0, 0, 20}, "Enemy", {10, 10, 0.2f});
  SceneObject* spark = poolable_template("Spark");
  // From z = 5 the first step ends at 23, beyond the wall's span of 19.9 to 20.1, so the shell
  // never overlaps it at the end of a step.
  SceneObject* tmpl = shell_template(900, false);  // 18 units per step
  auto* d = tmpl->get_component<DamageTank>();
  d->RayChecker = true;
  // The effect's copy marks where the shell was when it went off.
  d->Effect = spark;
  SceneObject* shell = pool->Instantiate(tmpl, {0, 0, 5}, quat_identity());
  step_seconds(0.2);
  EXPECT_EQ(shell->get_component<DamageTank>()->times_fired(), 1);
  EXPECT_EQ(probe(wall)->hits, 0) << "only a contact damages directly";
  std::vector<SceneObject*> sparks = copies_of(spark);
  ASSERT_EQ(sparks.size(), 1u);
  // Past the wall's back face at 20.1: the effect appears at the shell, not at the point the ray
  // hit.
  EXPECT_GT(sparks[0]->transform().position().z, 20.1f);
}

TEST_F(Damage, TimedFusesAndTheHeldGame) {
  struct Case {
    bool hited;
    float time_active;
    bool held;
    float quiet_until, fired_by;
  };
  // In turn: no delay fires almost at once; a delay of 2 is still quiet at 1.9 and has fired by
  // 2.1; a held game stays quiet for a second, then fires within 0.05 of being released.
  for (Case c : {Case{false, 0, false, 0, 0.05f}, Case{false, 2, false, 1.9f, 2.1f}, Case{false, 0, true, 1, 1.05f}}) {
    SCOPED_TRACE(::testing::Message() << c.time_active << c.held);
    TearDown();
    SetUp();
    weapon_system();
    SceneObject* fuse = poolable_template("Fuse");
    auto* d = fuse->add_component<DamageTank>();
    d->HitedActive = c.hited;
    d->TimeActive = c.time_active;
    // Time is stopped before the copy is made, so the fuse starts its life in a held game.
    if (c.held) world->set_time_scale(0);
    SceneObject* copy = pool->Instantiate(fuse, {0, 0, 0}, quat_identity());
    auto* dealer = copy->get_component<DamageTank>();
    // The undelayed case has no quiet period to check, as its fuse may go off in the first step.
    if (c.quiet_until > 0) {
      step_seconds(c.quiet_until);
      EXPECT_EQ(dealer->times_fired(), 0);
    }
    if (c.held) world->set_time_scale(1);
    step_seconds(c.fired_by - c.quiet_until);
    EXPECT_EQ(dealer->times_fired(), 1);
  }
}

// The distances are about 50.2, 30.4, 41.2 and 10.2. Entry 2 is farther than entry 1 and gets no
// link, while 0, 1 and 3 each beat the nearest so far.
TEST_F(Damage, AChainSendsItsLinksOnlyTowardEntriesNearerThanEveryEarlierOne) {
  weapon_system();
  const Vec3 places[] = {{5, 0, 50}, {-5, 0, 30}, {10, 0, 40}, {-2, 0, 10}};
  std::vector<SceneObject*> enemies;
  for (int i = 0; i < 4; ++i) enemies.push_back(target("E" + std::to_string(i), places[i]));
  // The first request for a tag returns null but fills the list, so the chain's own request gets
  // the entries.
  finder->FindTargetTag("Enemy");
  SceneObject* link = poolable_template("Link");
  SceneObject* chain = poolable_template("Chain");
  chain->add_component<ChainDamageTank>()->ChainObject = link;
  world->destroy(enemies[2]->get_component<DamageProbe>());  // receivers do not matter here
  pool->Instantiate(chain, {0, 0, 0}, quat_identity());
  step();
  std::vector<SceneObject*> links = copies_of(link);
  ASSERT_EQ(links.size(), 3u);
  const int toward[] = {0, 1, 3};
  // The chain stands at the origin, so a place's normalized position is also its direction; 0.9999
  // allows under one degree of error.
  for (int i = 0; i < 3; ++i)
    EXPECT_GT(glm::dot(links[i]->transform().forward(), glm::normalize(places[toward[i]])), 0.9999f) << i;
}

TEST_F(Damage, AChainSendsAtMostNumberChainPlusOneLinks) {
  weapon_system();
  // Placed at z = 90, 80 and so on down to 10, each target is nearer than those before it, so only
  // the cap can limit the links: 5 + 1 = 6.
  for (int i = 0; i < 9; ++i) target("E" + std::to_string(i), {0, 0, 90.f - static_cast<float>(i) * 10});
  finder->FindTargetTag("Enemy");
  SceneObject* link = poolable_template("Link");
  SceneObject* chain = poolable_template("Chain");
  chain->add_component<ChainDamageTank>()->ChainObject = link;  // NumberChain 5
  pool->Instantiate(chain, {0, 0, 0}, quat_identity());
  step();
  EXPECT_EQ(copies_of(link).size(), 6u);
}

TEST_F(Damage, AChainWhoseTargetVanishedSkipsIt) {
  weapon_system();
  SceneObject* gone = target("Gone", {0, 0, 20});
  target("Stays", {0, 0, 10});
  finder->FindTargetTag("Enemy");
  // Destroyed after the list was built, so its entry is still there but empty when the chain reads
  // it.
  world->destroy(gone);
  step();
  SceneObject* link = poolable_template("Link");
  SceneObject* chain = poolable_template("Chain");
  chain->add_component<ChainDamageTank>()->ChainObject = link;
  pool->Instantiate(chain, {0, 0, 0}, quat_identity());
  step();
  EXPECT_EQ(copies_of(link).size(), 1u);
  EXPECT_EQ(world->error_count(), 0u);
}

TEST_F(Damage, ARayDamagesTheFirstHitAndEndsItsExplosionAndLineThereOrAtFullRange) {
  struct Case { bool wall; float end_z; int hits; };
  for (Case c : {Case{true, 19, 1}, Case{false, 100, 0}}) {
    SCOPED_TRACE(c.wall);
    TearDown();
    SetUp();
    weapon_system();
    // The wall's near face is at z = 19, where the ray ends. In the other case the target is
    // behind the shooter, so the ray runs its full Range of 100.
    SceneObject* wall = target("Wall", {0, 0, c.wall ? 20.f : -50.f});
    SceneObject* boom = poolable_template("Boom");
    SceneObject* ray = poolable_template("Ray");
    auto* line = ray->add_component<LineRenderer>();
    auto* r = ray->add_component<RayShootTank>();
    r->Range = 100;
    r->Explosion = boom;
    r->Trail = line;
    SceneObject* shot = pool->Instantiate(ray, {0, 0, 0}, quat_identity());
    step();
    EXPECT_EQ(probe(wall)->hits, c.hits);
    std::vector<SceneObject*> booms = copies_of(boom);
    ASSERT_EQ(booms.size(), 1u);
    EXPECT_NEAR(booms[0]->transform().position().z, c.end_z, 1e-3f);
    // Read from the copy, as the renderer assigned to Trail above belongs to the template.
    auto* trail = shot->get_component<LineRenderer>();
    ASSERT_EQ(trail->points.size(), 2u);
    EXPECT_NEAR(trail->points[1].z, c.end_z, 1e-3f);
  }
}

TEST_F(Damage, TheEnemyMissileIsDestroyedOnTouchingThePlayersTank) {
  weapon_system();
  SceneObject* tank = target("Tank", {0, 0, 5}, "Player");
  weapon_templates::WeaponTemplates t = weapon_templates::build(*world);
  SceneObject* missile = world->clone(*t.EnemyMissile, {0, 0, 0}, quat_identity());
  // A Ref becomes empty when its object is destroyed, so it can be tested after the steps, when
  // the raw pointer may no longer be valid.
  Ref<SceneObject> ref = missile;
  step_seconds(0.5);
  EXPECT_TRUE(log_has("when missile hits the player..."));
  EXPECT_FALSE(ref);
  EXPECT_EQ(probe(tank)->hits, 0) << "the player's health reacts on its own side";
}

}  // namespace
}  // namespace tf::testing
