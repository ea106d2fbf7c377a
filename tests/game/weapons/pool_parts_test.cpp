// What the pool puts back in shape on release and spawn: the body's velocities, the line's two
// points, the object's own particle effect and every trail's time.
#include <gtest/gtest.h>

#include "engine/render/line_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/trail_renderer.h"
#include "weapons_fixture.h"

namespace tf::testing {
namespace {

// One pooled object goes through spawn, flight, release and respawn while the test holds pointers
// to its parts, so every reading is of the same components.
class PoolParts : public WeaponsWorld {};

TEST_F(PoolParts, ReleaseAndSpawnResetBodyLineEffectAndTrails) {
  weapon_system();
  SceneObject* tmpl = poolable_template("Rocket");
  tmpl->add_component<SphereCollider>();
  tmpl->add_component<RigidBody>()->use_gravity = false;
  // Neither point matches a spawn position, so the checks below pass only if the spawn rewrites
  // both.
  tmpl->add_component<LineRenderer>()->points = {Vec3(5), Vec3(6)};
  // With automatic play off, an effect found playing after a spawn was started by the spawn
  // itself.
  tmpl->add_component<ParticleSystem>()->play_on_awake = false;
  SceneObject* smoke = world->create_template("Smoke", tmpl);
  smoke->add_component<TrailRenderer>()->time = 0.7f;

  SceneObject* r = pool->Instantiate(tmpl, {1, 2, 3}, quat_identity());
  auto* body = r->get_component<RigidBody>();
  auto* line = r->get_component<LineRenderer>();
  auto* effect = r->get_component<ParticleSystem>();
  auto* trail = r->find_child("Smoke")->get_component<TrailRenderer>();
  EXPECT_EQ(line->points[0], Vec3(1, 2, 3));
  EXPECT_EQ(line->points[1], Vec3(1, 2, 3));
  EXPECT_TRUE(effect->is_playing());
  body->set_velocity({0, 0, 30});
  body->set_angular_velocity({1, 0, 0});
  step(5);
  // Five frames of 0.02 s at 30 units per second add about 3 to z = 3. Without real movement the
  // reset checks would prove little.
  ASSERT_GT(r->transform().position().z, 3.5f);

  r->get_component<ObjectPoolTank>()->Destroying();
  EXPECT_EQ(body->velocity, Vec3(0));
  EXPECT_EQ(body->angular_velocity, Vec3(0));
  EXPECT_EQ(line->points[0], Vec3(1, 2, 3)) << "back at the spawn position";
  EXPECT_FALSE(effect->is_playing());
  EXPECT_EQ(trail->time, 0);
  EXPECT_TRUE(trail->points().empty());

  ASSERT_EQ(pool->Instantiate(tmpl, {7, 0, 0}, quat_identity()), r);
  EXPECT_EQ(line->points[1], Vec3(7, 0, 0));
  EXPECT_TRUE(effect->is_playing());
  // Release had set the time to 0, so 0.7 has to be restored from a value kept elsewhere.
  EXPECT_FLOAT_EQ(trail->time, 0.7f);
  step();
  EXPECT_NEAR(r->transform().position().x, 7, 1e-4f) << "the reused body does not keep its old speed";
}

}  // namespace
}  // namespace tf::testing
