// The pool: acquire and reuse order, per-template matching, lifetimes and release routines,
// dead entries, ClearPool, and the registry.
#include <gtest/gtest.h>

#include "engine/render/mesh_renderer.h"
#include "weapon_scene.h"

namespace tf::testing {
namespace {

const Quat kTurned = quat_from_euler({0, 45, 0});

class ObjectPool : public WeaponScene {};

TEST_F(ObjectPool, NothingBeforeTheManagersFirstFrameThenClonesAtTheGivenPlacement) {
  add_weapon_system(0);
  SceneObject* shell = poolable_template("Shell");
  EXPECT_EQ(pool->Instantiate(shell, {1, 2, 3}, kTurned), nullptr);
  EXPECT_EQ(pool->used_count(), -1);
  step();
  SceneObject* a = pool->Instantiate(shell, {1, 2, 3}, kTurned);
  ASSERT_NE(a, nullptr);
  EXPECT_FALSE(a->is_template());
  EXPECT_TRUE(a->active_in_hierarchy());
  EXPECT_EQ(a->transform().position(), Vec3(1, 2, 3));
  EXPECT_LT(quat_angle(a->transform().rotation(), kTurned), 1e-3f);
  EXPECT_EQ(a->transform().local_scale(), Vec3(2, 2, 2));
  ObjectPoolTank* p = poolable(a);
  EXPECT_TRUE(p->Active);
  EXPECT_EQ(p->Prefab.get(), shell);
  EXPECT_EQ(pool->used_count(), 1);
  EXPECT_EQ(pool->Instantiate(nullptr, {0, 0, 0}, kTurned), nullptr);
}

TEST_F(ObjectPool, ReusesTheEarliestClonedFreeCopyWhateverTheReleaseOrder) {
  add_weapon_system();
  SceneObject* bullet = poolable_template("Bullet");
  SceneObject* a = pool->Instantiate(bullet, {0, 0, 0}, kTurned);
  SceneObject* b = pool->Instantiate(bullet, {0, 0, 0}, kTurned);  // a is handed out: new clone
  SceneObject* c = pool->Instantiate(bullet, {0, 0, 0}, kTurned);
  ASSERT_TRUE(a && b && c);
  EXPECT_NE(a, b);
  EXPECT_EQ(pool->used_count(), 3);
  // Released newest first: a walk from the oldest entry still finds a, then b, then c.
  poolable(c)->Destroying();
  poolable(b)->Destroying();
  poolable(a)->Destroying();
  EXPECT_FALSE(a->active_self());
  EXPECT_EQ(pool->Instantiate(bullet, {5, 0, 0}, kTurned), a);
  EXPECT_EQ(pool->Instantiate(bullet, {6, 0, 0}, kTurned), b);
  poolable(a)->Destroying();
  EXPECT_EQ(pool->Instantiate(bullet, {7, 0, 0}, kTurned), a);
  EXPECT_EQ(pool->Instantiate(bullet, {8, 0, 0}, kTurned), c);
  EXPECT_EQ(pool->used_count(), 3);
  EXPECT_EQ(a->transform().position(), Vec3(7, 0, 0));
  EXPECT_TRUE(a->active_in_hierarchy());
}

TEST_F(ObjectPool, ACopyServesOnlyItsOwnTemplate) {
  add_weapon_system();
  SceneObject* t1 = poolable_template("Flash");
  SceneObject* t2 = poolable_template("Flash");  // looks the same, is another template
  SceneObject* a = pool->Instantiate(t1, {0, 0, 0}, kTurned);
  poolable(a)->Destroying();
  SceneObject* b = pool->Instantiate(t2, {0, 0, 0}, kTurned);
  EXPECT_NE(b, a);
  EXPECT_EQ(poolable(b)->Prefab.get(), t2);
  EXPECT_EQ(pool->Instantiate(t1, {0, 0, 0}, kTurned), a);
}

TEST_F(ObjectPool, ATemplateWithoutPoolableComponentIsClonedEveryTimeAndNeverReleased) {
  add_weapon_system();
  SceneObject* plain = world->create_template("Debris");
  SceneObject* a = pool->Instantiate(plain, {0, 0, 0}, kTurned, 0.1f);
  SceneObject* b = pool->Instantiate(plain, {0, 0, 0}, kTurned, 0.1f);
  ASSERT_TRUE(a && b);
  EXPECT_NE(a, b);
  EXPECT_EQ(pool->used_count(), 0);
  step_seconds(0.5);
  EXPECT_TRUE(a->active_in_hierarchy());
  EXPECT_TRUE(b->active_in_hierarchy());
}

TEST_F(ObjectPool, ReleaseRestoresTheSpawnPlacementAndTheRenderer) {
  add_weapon_system();
  SceneObject* t = poolable_template("Missile");
  MeshRenderer* tr = t->add_component<MeshRenderer>();
  tr->set_enabled(false);
  SceneObject* a = pool->Instantiate(t, {1, 0, 0}, kTurned);
  MeshRenderer* r = a->get_component<MeshRenderer>();
  EXPECT_TRUE(r->enabled());
  // Flying moves and grows it; the release puts it back where it was spawned.
  a->transform().set_position({9, 9, 9});
  a->transform().set_local_scale({5, 5, 5});
  a->transform().set_rotation(quat_identity());
  poolable(a)->Destroying();
  EXPECT_FALSE(r->enabled());
  EXPECT_FALSE(poolable(a)->Active);
  EXPECT_FALSE(a->active_self());
  EXPECT_EQ(a->transform().position(), Vec3(1, 0, 0));
  EXPECT_EQ(a->transform().local_scale(), Vec3(2, 2, 2));
  EXPECT_LT(quat_angle(a->transform().rotation(), kTurned), 1e-3f);
  // Reuse gives the template's scale back even when the copy's own scale was changed.
  a->transform().set_local_scale({7, 7, 7});
  EXPECT_EQ(pool->Instantiate(t, {3, 0, 0}, kTurned), a);
  EXPECT_EQ(a->transform().local_scale(), Vec3(2, 2, 2));
  EXPECT_TRUE(r->enabled());
}

// How long a spawned copy stays handed out, for a template LifeTime and a spawn lifetime, on a
// fresh clone or on a released copy spawned again.
struct LifetimeCase {
  const char* name;
  float template_life;
  float spawn_life;    // -1 keeps the object's LifeTime
  bool reused;
  double released_at;  // seconds after the spawn; < 0: never
};

void PrintTo(const LifetimeCase& c, std::ostream* os) { *os << c.name; }

class PoolLifetime : public WeaponScene, public ::testing::WithParamInterface<LifetimeCase> {};

TEST_P(PoolLifetime, ReleasedByTheShortestPendingReleaseRoutine) {
  const LifetimeCase& c = GetParam();
  add_weapon_system();
  SceneObject* t = poolable_template("Effect", c.template_life);
  if (c.reused) poolable(pool->Instantiate(t, {0, 0, 0}, kTurned))->Destroying();
  SceneObject* a = pool->Instantiate(t, {0, 0, 0}, kTurned, c.spawn_life);
  ObjectPoolTank* p = poolable(a);
  EXPECT_EQ(pool->used_count(), 1);
  EXPECT_EQ(p->LifeTime, c.spawn_life != -1 ? c.spawn_life : c.template_life);
  double released = -1;
  for (int frame = 1; frame <= 180; ++frame) {
    step();
    if (!p->Active) { released = frame * frame_seconds; break; }
  }
  if (c.released_at < 0) {
    EXPECT_LT(released, 0);
    EXPECT_TRUE(a->active_self());
  } else {
    EXPECT_NEAR(released, c.released_at, 1.5 * frame_seconds);
    EXPECT_FALSE(a->active_self());
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, PoolLifetime,
                         ::testing::Values(
                             // -1 keeps the object's value.
                             LifetimeCase{"keep_fresh", 0.5f, -1, false, 0.5},
                             LifetimeCase{"keep_reused", 0.5f, -1, true, 0.5},
                             // 0 overwrites it: a released copy spawned with 0 is never released
                             // automatically...
                             LifetimeCase{"zero_reused", 0.5f, 0, true, -1},
                             // ...but a fresh clone already started a routine with the template's
                             // value when it was cloned, and the shorter routine wins.
                             LifetimeCase{"zero_fresh", 0.5f, 0, false, 0.5},
                             LifetimeCase{"clone_shorter", 0.25f, 1.0f, false, 0.25},
                             LifetimeCase{"spawn_shorter", 2.0f, 0.5f, false, 0.5},
                             LifetimeCase{"reused_spawn_only", 0.25f, 1.0f, true, 1.0},
                             LifetimeCase{"none", 0, -1, false, -1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ObjectPool, NoReleaseRoutineSurvivesIntoTheNextSpawn) {
  add_weapon_system();
  SceneObject* t = poolable_template("Spark");
  SceneObject* a = pool->Instantiate(t, {0, 0, 0}, kTurned, 1.0f);
  step_seconds(0.5);
  poolable(a)->Destroying();  // released early; its 1 s routine ends with the deactivation
  EXPECT_EQ(pool->Instantiate(t, {0, 0, 0}, kTurned, 0), a);
  step_seconds(1.5);
  EXPECT_TRUE(poolable(a)->Active);
  // A release routine started by hand, and the release it ends in, files the copy for reuse.
  poolable(a)->SetDestroy(0.2f);
  step_seconds(0.3);
  EXPECT_FALSE(poolable(a)->Active);
  EXPECT_EQ(pool->Instantiate(t, {0, 0, 0}, kTurned), a);
}

TEST_F(ObjectPool, ReleaseWaitsOnScaledTime) {
  add_weapon_system();
  SceneObject* a = pool->Instantiate(poolable_template("Shell", 0.2f), {0, 0, 0}, kTurned);
  world->set_time_scale(0);
  step_seconds(1);
  EXPECT_TRUE(poolable(a)->Active);
  world->set_time_scale(1);
  step_seconds(0.3);
  EXPECT_FALSE(poolable(a)->Active);
}

TEST_F(ObjectPool, ADestroyedCopyStaysADeadEntryThatEveryAcquireSkips) {
  add_weapon_system();
  SceneObject* t = poolable_template("Bullet");
  SceneObject* a = pool->Instantiate(t, {0, 0, 0}, kTurned);
  SceneObject* b = pool->Instantiate(t, {0, 0, 0}, kTurned);
  poolable(a)->Destroying();
  poolable(b)->Destroying();
  world->destroy(a);
  // Destruction takes effect at the end of the frame; a copy marked for it is not handed out.
  EXPECT_EQ(pool->Instantiate(t, {0, 0, 0}, kTurned), b);
  step();
  EXPECT_EQ(pool->used_at(0), nullptr);
  EXPECT_EQ(pool->used_count(), 2);
  SceneObject* c = pool->Instantiate(t, {0, 0, 0}, kTurned);
  EXPECT_NE(c, b);
  EXPECT_EQ(pool->used_count(), 3);
}

TEST_F(ObjectPool, ClearPoolForgetsCopiesButLeavesThemAsTheyAre) {
  add_weapon_system();
  SceneObject* t = poolable_template("Bullet");
  SceneObject* a = pool->Instantiate(t, {0, 0, 0}, kTurned);
  SceneObject* b = pool->Instantiate(t, {0, 0, 0}, kTurned);
  poolable(b)->Destroying();
  pool->ClearPool();
  EXPECT_EQ(pool->used_count(), 0);
  EXPECT_TRUE(a->active_in_hierarchy());
  // Neither the copy freed before the clear nor one released after it comes back.
  poolable(a)->Destroying();
  SceneObject* c = pool->Instantiate(t, {0, 0, 0}, kTurned);
  EXPECT_NE(c, a);
  EXPECT_NE(c, b);
  EXPECT_EQ(pool->used_count(), 1);
}

TEST_F(ObjectPool, RegistryFollowsTheManagerAndItsDestructionClearsPoolAndFinder) {
  EXPECT_TRUE(WeaponSystem::Pool.empty());
  SceneObject* ws = add_weapon_system();
  EXPECT_EQ(WeaponSystem::Pool.get(), pool);
  EXPECT_EQ(WeaponSystem::Finder.get(), finder);
  SceneObject* t = poolable_template("Bullet");
  SceneObject* a = pool->Instantiate(t, {0, 0, 0}, kTurned);
  world->create_object("E")->set_tag("Enemy");
  finder->FindTargetTag("Enemy");
  // Only the manager goes: pool and finder stay but forget everything.
  world->destroy(ws->get_component<WeaponSystemManagerTank>());
  step();
  EXPECT_EQ(pool->used_count(), 0);
  EXPECT_EQ(finder->tag_count(), 0u);
  EXPECT_TRUE(a->active_in_hierarchy());
  EXPECT_EQ(WeaponSystem::Pool.get(), pool);
  // The whole object goes (as at scene unload): the references stay set and test empty.
  world->destroy(ws);
  step();
  EXPECT_TRUE(WeaponSystem::Pool.empty());
  EXPECT_TRUE(WeaponSystem::Finder.empty());
}

TEST_F(ObjectPool, RegistryHoldsNothingOnceItsWorldIsGone) {
  add_weapon_system();
  ASSERT_FALSE(WeaponSystem::Pool.empty());
  world.reset();
  // Testing a handle into a freed world would be a use after free (the sanitizer build checks).
  EXPECT_TRUE(WeaponSystem::Pool.empty());
  EXPECT_TRUE(WeaponSystem::Finder.empty());
}

TEST_F(ObjectPool, RegistryIsEmptyWithoutPoolOrFinderInTheScene) {
  world->create_object("Lonely")->add_component<WeaponSystemManagerTank>();
  EXPECT_TRUE(WeaponSystem::Pool.empty());
  EXPECT_TRUE(WeaponSystem::Finder.empty());
}

// Many copies of many templates, with random hand-outs and releases: the pool always gives the
// copy that a walk of its list from the oldest entry would give.
TEST_F(ObjectPool, MatchesAWalkFromTheOldestEntryUnderRandomUse) {
  add_weapon_system();
  std::vector<SceneObject*> templates;
  for (int i = 0; i < 5; ++i) templates.push_back(poolable_template("T" + std::to_string(i)));
  std::vector<SceneObject*> out;  // handed out
  uint32_t seed = 7;
  auto next = [&seed] { seed = seed * 1664525u + 1013904223u; return seed >> 8; };
  for (int round = 0; round < 600; ++round) {
    if (!out.empty() && next() % 2) {
      size_t k = next() % out.size();
      poolable(out[k])->Destroying();
      out.erase(out.begin() + static_cast<long>(k));
      continue;
    }
    SceneObject* t = templates[next() % templates.size()];
    SceneObject* expected = nullptr;
    for (long long i = 0; i < pool->used_count(); ++i) {
      ObjectPoolTank* p = pool->used_at(i);
      if (p && p->Prefab.get() == t && !p->Active) { expected = &p->object(); break; }
    }
    SceneObject* got = pool->Instantiate(t, {0, 0, 0}, kTurned);
    if (expected) EXPECT_EQ(got, expected) << "round " << round;
    else EXPECT_EQ(pool->used_at(pool->used_count() - 1), poolable(got)) << "round " << round;
    out.push_back(got);
  }
}

}  // namespace
}  // namespace tf::testing
