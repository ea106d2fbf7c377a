// Soldiers: facing the tank, one repeating 2-second call per "Player" collider inside the trigger,
// "pa" while the tank comes and goes, no missile while time stands still, and soldiers that
// cannot fire.
#include "engine/render/animation_controller.h"
#include "game/enemies/enemy_scene.h"

namespace tf::testing {
namespace {

class SoldierScene : public EnemyScene {
 protected:
  // A soldier at the origin with a trigger volume of radius 5 and an animation controller.
  Soldiers* make_soldier(SceneObject* tank) {
    world->begin_batch();
    SceneObject* s = world->create_object("Soldier");
    auto* zone = s->add_component<SphereCollider>();
    zone->is_trigger = true;
    zone->radius = 5;
    animator = s->add_component<AnimationController>();
    SceneObject* launch = world->create_object("Launch", s);
    launch->transform().set_local_position({0, 1, 1});
    auto* soldier = s->add_component<Soldiers>();
    aim_all(soldier->target, tank);
    soldier->rocketposition = launch;
    soldier->MissileFire = missile_template();
    world->end_batch();
    return soldier;
  }

  // A tank far outside the volume whose hull is made of `colliders` tagged parts.
  SceneObject* make_split_tank(int colliders) {
    world->begin_batch();
    SceneObject* t = world->create_object("PlayerTank");
    t->set_tag(tags::Player);
    t->transform().set_position(kOutside);
    t->add_component<RigidBody>()->is_kinematic = true;
    for (int i = 0; i < colliders; ++i) {
      SceneObject* part = world->create_object("Hull" + std::to_string(i), t);
      part->set_tag(tags::Player);
      part->transform().set_local_position({float(i) * 1.2f, 0, 0});
      part->add_component<BoxCollider>();
    }
    world->end_batch();
    return t;
  }

  static constexpr Vec3 kOutside{0, 0, 30};
  static constexpr Vec3 kInside{0, 0, 3};
  AnimationController* animator = nullptr;
};

struct ColliderCase {
  int colliders;
};

class SoldierFire : public SoldierScene, public ::testing::WithParamInterface<ColliderCase> {};

TEST_P(SoldierFire, FiresOncePerPlayerColliderEveryTwoSecondsWhileTheTankStays) {
  const int n = GetParam().colliders;
  SceneObject* tank = make_split_tank(n);
  Soldiers* soldier = make_soldier(tank);
  step(2);
  EXPECT_NEAR(glm::dot(soldier->transform().forward(), kForward), 1.f, 1e-4f);  // faces the tank
  tank->transform().set_position(kInside);
  step(3);
  EXPECT_EQ(animator->get_integer(anim_params::pa), 1);
  step(90);  // 1.9 s after entering
  EXPECT_EQ(launched(), 0);
  step(10);
  EXPECT_EQ(launched(), n);
  step(100);
  EXPECT_EQ(launched(), 2 * n);
  // The first "Player" collider that leaves cancels every call.
  tank->transform().set_position(kOutside);
  step(3);
  EXPECT_EQ(animator->get_integer(anim_params::pa), 2);
  EXPECT_FALSE(soldier->is_call_pending("MissileFunc1"));
  step(300);
  EXPECT_EQ(launched(), 2 * n);
}

INSTANTIATE_TEST_SUITE_P(Colliders, SoldierFire, ::testing::Values(ColliderCase{1}, ColliderCase{2}),
                         [](const auto& info) { return std::to_string(info.param.colliders); });

using Soldier = SoldierScene;

TEST_F(Soldier, LeavingBeforeTwoSecondsFiresNothing) {
  SceneObject* tank = make_split_tank(1);
  make_soldier(tank);
  step(2);
  tank->transform().set_position(kInside);
  step(60);
  tank->transform().set_position(kOutside);
  step(300);
  EXPECT_EQ(launched(), 0);
}

TEST_F(Soldier, OtherCollidersInTheVolumeAreIgnored) {
  SceneObject* tank = make_split_tank(1);
  make_soldier(tank);
  make_wall({0, 0, 2}, {1, 1, 1});  // an untagged collider inside the volume from the start
  SceneObject* crate = world->create_object("Crate");
  crate->transform().set_position({2, 0, 0});
  crate->add_component<RigidBody>()->use_gravity = false;
  crate->add_component<BoxCollider>();
  step(300);
  EXPECT_EQ(launched(), 0);
  EXPECT_EQ(animator->get_integer(anim_params::pa), 0);
  // The volume meets "Player" colliders only, so the physics never tracks the crate inside it.
  EXPECT_EQ(world->find("Soldier")->get_component<SphereCollider>()->only_with_tag, tags::Player);
  EXPECT_EQ(physics->stats().contacts, 0u);
}

TEST_F(Soldier, NoMissileWhileTimeStandsStill) {
  SceneObject* tank = make_split_tank(1);
  make_soldier(tank);
  step(2);
  tank->transform().set_position(kInside);
  step(50);
  world->set_time_scale(0);
  step(500);
  EXPECT_EQ(launched(), 0);
  world->set_time_scale(1);
  step(55);
  EXPECT_EQ(launched(), 1);
}

TEST_F(Soldier, ASoldierWithoutTargetLaunchPointOrTemplateLogsOnceAndStaysIdle) {
  SceneObject* tank = make_split_tank(1);
  Soldiers* no_target = make_soldier(tank);
  no_target->target.clear();
  Soldiers* no_launch = make_soldier(tank);
  no_launch->rocketposition = nullptr;
  Soldiers* no_missile = make_soldier(tank);
  no_missile->MissileFire = nullptr;
  step(2);
  tank->transform().set_position(kInside);
  step(300);
  for (Soldiers* s : {no_target, no_launch, no_missile}) {
    EXPECT_TRUE(s->idle());
    EXPECT_FALSE(s->is_call_pending("MissileFunc1"));
  }
  EXPECT_EQ(log_count(LogLevel::Error), 3u);
  EXPECT_EQ(launched(), 0);
}

}  // namespace
}  // namespace tf::testing
