// Missile posts: the class flag from the post's own look, the 3-second firing marks, the shared
// flag of a class, Enemey1's one-missile rule, the held mark while time stands still, and posts
// that cannot aim or fire.
#include <functional>

#include "game/enemies/enemy_scene.h"

namespace tf::testing {

TF_COMPONENT_TYPE(TestMissile) {
  t.field("speed", &TestMissile::speed);
  t.field("life", &TestMissile::life);
}
TF_COMPONENT_TYPE(LaunchCounter) {}
TF_COMPONENT_TYPE(Pauser) { t.handler("Pause", &Pauser::Pause); }

namespace {

enum class InSight { Nothing, Wall, Player };

struct FlagCase {
  const char* name;
  InSight in_sight;
  bool flag_before;
  bool flag_after;
};

class PostFlag : public EnemyScene, public ::testing::WithParamInterface<FlagCase> {};

TEST_P(PostFlag, FollowsTheFirstHitOfItsLook) {
  const FlagCase& c = GetParam();
  // The target is a plain object unless the player's tank is what the post should see.
  SceneObject* aim = c.in_sight == InSight::Nothing ? world->create_object("Marker") : make_tank({0, 0, 10});
  aim->transform().set_position({0, 0, 10});
  if (c.in_sight == InSight::Wall) make_wall({0, 0, 5});
  if (c.in_sight == InSight::Nothing) aim->set_tag(tags::Player);  // tagged, but nothing to hit
  make_post<Enemey7>({0, 0, 0}, aim, missile_template());
  step();  // start-up clears the flag
  Enemey7::missileShootOnce = c.flag_before;
  step();
  EXPECT_EQ(Enemey7::missileShootOnce, c.flag_after);
}

INSTANTIATE_TEST_SUITE_P(Cases, PostFlag,
                         ::testing::Values(FlagCase{"NothingKeepsTrue", InSight::Nothing, true, true},
                                           FlagCase{"NothingKeepsFalse", InSight::Nothing, false, false},
                                           FlagCase{"WallClears", InSight::Wall, true, false},
                                           FlagCase{"PlayerSets", InSight::Player, false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

using Posts = EnemyScene;

TEST_F(Posts, TurnsTowardTheTankAndFiresAtEachThreeSecondMark) {
  SceneObject* tank = make_tank({10, 0, 10});
  Enemey5* post = make_post<Enemey5>({0, 0, 0}, tank, missile_template());
  step();  // frame 1: start-up, then the look sets the flag
  EXPECT_TRUE(Enemey5::missileShootOnce);
  EXPECT_EQ(launched(), 0);
  step();  // frame 2: the routine sees the flag
  EXPECT_EQ(launched(), 1);
  EXPECT_NEAR(glm::dot(post->transform().forward(), glm::normalize(Vec3(1, 0, 1))), 1.f, 1e-4f);
  step(145);  // 2.9 s later
  EXPECT_EQ(launched(), 1);
  step(10);
  EXPECT_EQ(launched(), 2);
  step(150);
  EXPECT_EQ(launched(), 3);
  EXPECT_TRUE(log_has("checkCourutine1"));
  EXPECT_FALSE(log_has("Break"));
}

TEST_F(Posts, AWallStopsThePostAtItsNextMarkAndClearSightFiresAtOnce) {
  SceneObject* tank = make_tank({0, 0, 12});
  make_post<Enemey9>({0, 0, 0}, tank, missile_template());
  step(2);
  ASSERT_EQ(launched(), 1);
  step(50);  // 1 s in
  SceneObject* wall = make_wall({0, 0, 6});
  step();
  EXPECT_FALSE(Enemey9::missileShootOnce);
  mark_log();
  step(110);  // past the 3-second mark
  EXPECT_EQ(launched(), 1);
  EXPECT_TRUE(log_has("Break"));
  EXPECT_TRUE(log_has("checkCourutine1"));  // a fresh routine waits again
  world->destroy(wall);
  step();  // the wall goes at the end of this frame
  EXPECT_EQ(launched(), 1);
  step();  // the next look sees the tank, and the waiting routine fires in the same frame
  EXPECT_EQ(launched(), 2);
}

TEST_F(Posts, PostsOfOneClassShareOneFlagAndOtherClassesDoNot) {
  SceneObject* tank = make_tank({0, 0, 0});
  SceneObject* missile = missile_template();
  make_post<Enemey3>({0, 0, -12}, tank, missile);  // sees the tank
  make_post<Enemey3>({0, 0, 12}, tank, missile);   // looks into a wall, and writes last
  SceneObject* wall = make_wall({0, 0, 6});
  make_post<Enemey8>({-12, 0, 0}, tank, missile);  // another class, in sight
  step(2);
  EXPECT_FALSE(Enemey3::missileShootOnce);
  EXPECT_TRUE(Enemey8::missileShootOnce);
  EXPECT_EQ(launched(), 1);  // only the Enemey8 post
  step(200);
  EXPECT_EQ(launched(), 2);
  world->destroy(wall);
  step(3);
  EXPECT_TRUE(Enemey3::missileShootOnce);
  EXPECT_EQ(launched(), 4);  // both Enemey3 posts fire on the shared flag
}

TEST_F(Posts, Enemey1KeepsAtMostOneMissileAliveWhereOthersFireEveryMark) {
  SceneObject* tank = make_tank({0, 0, 0});
  // Missiles that hang in the air: nothing destroys them but the test.
  Enemey1* one = make_post<Enemey1>({0, 0, 12}, tank, missile_template("Held1", 0, 100));
  make_post<Enemey2>({0, 0, -12}, tank, missile_template("Held2", 0, 100));
  step(2);
  EXPECT_EQ(launched("Held1"), 1);
  EXPECT_EQ(launched("Held2"), 1);
  SceneObject* first = one->last_missile();
  ASSERT_NE(first, nullptr);
  step(160);  // the 3-second mark: the first missile still exists
  EXPECT_EQ(launched("Held1"), 1);
  EXPECT_EQ(launched("Held2"), 2);
  world->destroy(first);
  step();
  EXPECT_EQ(one->last_missile(), nullptr);
  EXPECT_EQ(launched("Held1"), 1);  // no shot between marks
  step(150);
  EXPECT_EQ(launched("Held1"), 2);
  EXPECT_NE(one->last_missile(), nullptr);
}

TEST_F(Posts, TimeStandingStillAtAMarkHoldsTheMarkInsteadOfFiringEveryFrame) {
  SceneObject* tank = make_tank({0, 0, 12});
  make_post<Enemey6>({0, 0, 0}, tank, missile_template());
  step(2);
  ASSERT_EQ(launched(), 1);
  // The pause lands in the very frame of the next mark, before the routine resumes.
  world->create_object("Panel")->add_component<Pauser>()->call_later("Pause", 3.f);
  step(300);
  EXPECT_EQ(world->time().time_scale, 0.f);
  EXPECT_EQ(launched(), 1);
  world->set_time_scale(1);
  step();
  EXPECT_EQ(launched(), 2);  // the held mark
  step(140);
  EXPECT_EQ(launched(), 2);
  step(15);
  EXPECT_EQ(launched(), 3);
}

TEST_F(Posts, AFlagRaisedWhileTimeStandsStillWaitsForTimeToRun) {
  SceneObject* tank = make_tank({0, 0, 12});
  make_post<Enemey13>({0, 0, 0}, tank, missile_template());
  world->set_time_scale(0);
  step();  // start-up; no physics step runs at time scale 0
  Enemey13::missileShootOnce = true;
  step(100);
  EXPECT_EQ(launched(), 0);
  world->set_time_scale(1);
  step();
  EXPECT_EQ(launched(), 1);
}

// ---- posts that cannot aim or fire

struct FaultCase {
  const char* name;
  std::function<void(EnemyPost&)> spoil;
  int tank;
};

class PostFault : public EnemyScene, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(PostFault, LogsOneErrorAtStartUpAndStaysIdle) {
  const FaultCase& c = GetParam();
  TankSelection::countingR = c.tank;
  SceneObject* tank = make_tank({0, 0, 12});
  Enemey11* post = make_post<Enemey11>({0, 0, 0}, tank, missile_template());
  c.spoil(*post);
  const Quat before = post->transform().rotation();
  step(200);
  EXPECT_TRUE(post->idle());
  EXPECT_EQ(log_count(LogLevel::Error), 1u);
  EXPECT_TRUE(log_has("Enemey11"));
  EXPECT_EQ(launched(), 0);
  EXPECT_FALSE(Enemey11::missileShootOnce);
  EXPECT_EQ(post->transform().rotation(), before);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PostFault,
    ::testing::Values(FaultCase{"NoTargets", [](EnemyPost& p) { p.target.clear(); }, 0},
                      FaultCase{"TankPastTheEntries", [](EnemyPost& p) { p.target.resize(3); }, 3},
                      FaultCase{"NegativeTank", [](EnemyPost&) {}, -1},
                      FaultCase{"EmptyEntry", [](EnemyPost& p) { p.target[4] = nullptr; }, 4},
                      FaultCase{"NoLaunchPoint", [](EnemyPost& p) { p.rocketposition = nullptr; }, 0},
                      FaultCase{"NoTemplate", [](EnemyPost& p) { p.MissileFire = nullptr; }, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Posts, ATankGoneMidBattleLeavesThePostQuiet) {
  SceneObject* tank = make_tank({0, 0, 12});
  make_post<Enemey14>({0, 0, 0}, tank, missile_template());
  step(2);
  world->destroy(tank);
  step(300);
  EXPECT_EQ(log_count(LogLevel::Error), 0u);
}

}  // namespace
}  // namespace tf::testing

namespace tf::testing {
namespace {
// Posts sit on enemy bodies: the look starts inside the post's own collider and must see past it.
TEST_F(Posts, APostInsideItsOwnColliderStillSeesTheTank) {
  SceneObject* tank = make_tank({0, 0, 12});
  Enemey4* post = make_post<Enemey4>({0, 0, 0}, tank, missile_template());
  post->object().add_component<BoxCollider>()->size = {2, 2, 2};
  step(3);
  EXPECT_TRUE(Enemey4::missileShootOnce);
  EXPECT_EQ(launched(), 1);
}
}  // namespace
}  // namespace tf::testing
