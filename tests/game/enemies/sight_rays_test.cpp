// Sight rays: the parent-name table, what a look that meets nothing / a wall / the tank does to
// the post it switches, RayCastEnemy1's search under its enemy object, and rays that cannot work.
#include "game/enemies/enemy_scene.h"

namespace tf::testing {
namespace {

// Adds a disabled post of every class to `host`; none of them can start (no targets), and the
// tests look before any would.
void add_every_post_disabled(SceneObject* host) {
  // The same post_members() table supplies the posts here and the flags and lookups in the test
  // below, so one index names both a class's shared flag and its post on this host.
  for (const PostMember& m : post_members()) {
    // Each post is switched off while this function still owns it. The move into the host leaves
    // the pointer empty, so disabling has to come first.
    std::unique_ptr<Component> post = m.type().create();
    post->set_enabled(false);
    host->add_component(std::move(post));
  }
}

// With -1 the comparison against the loop index is false for every member, so such a row expects
// all flags down and all posts disabled without a branch of its own.
struct NameCase {
  const char* parent;
  int member;  // -1: selects nothing
};

class SightRayName : public EnemyScene, public ::testing::WithParamInterface<NameCase> {};

TEST_P(SightRayName, SwitchesExactlyTheMemberItsParentNames) {
  const NameCase& c = GetParam();
  SceneObject* tank = make_tank({0, 0, 12});
  world->begin_batch();
  SceneObject* host = world->create_object("PostHost");
  host->transform().set_position({20, 0, 0});
  add_every_post_disabled(host);
  world->end_batch();
  make_sight(c.parent, {0, 0, 0}, tank, host);
  // One frame covers the ray's start-up and its first look. More frames could let the newly
  // enabled post start without targets and log an error, which the last check rules out.
  step();
  const auto& members = post_members();
  for (int m = 0; m < static_cast<int>(members.size()); ++m) {
    SCOPED_TRACE(members[static_cast<size_t>(m)].class_name);
    EXPECT_EQ(*members[static_cast<size_t>(m)].flag, m == c.member);
    // Every member is checked, not just the chosen one: for "Turret" index 5 must be on and the
    // others off, which catches a ray that switches a second post as well.
    EXPECT_EQ(members[static_cast<size_t>(m)].first_on(*host)->enabled(), m == c.member);
  }
  EXPECT_EQ(log_count(LogLevel::Error), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Table, SightRayName,
    ::testing::Values(NameCase{"Black Track", 0}, NameCase{"Thunder Track", 1}, NameCase{"Soldier01", 2},
                      NameCase{"Airplane", 3}, NameCase{"Turret", 5}, NameCase{"WarTank", 6},
                      NameCase{"BaseTank", 7}, NameCase{"Jet", 8}, NameCase{"Blaster", 9}, NameCase{"van", 10},
                      NameCase{"GrayTank", 11}, NameCase{"MixTank", 12}, NameCase{"Shank", 13},
                      NameCase{"Reban", 14}, NameCase{"GreenTank", 15},
                      // Exact and case-sensitive; nothing names Enemey4.
                      NameCase{"Van", -1}, NameCase{"black track", -1}, NameCase{"BlackTrack", -1},
                      NameCase{"Turret ", -1}, NameCase{"Enemey4", -1}, NameCase{"", -1}),
    [](const auto& info) {
      // GoogleTest wants letters, digits and underscores in a case name, so "Turret " becomes
      // "Turret__18"; the index keeps names unique. The cast to unsigned char matters because
      // isalnum is undefined for negative values.
      std::string n = info.param.parent;
      for (char& ch : n)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return (n.empty() ? std::string("empty") : n) + "_" + std::to_string(info.index);
    });

using SightRays = EnemyScene;

TEST_F(SightRays, ALookThatMeetsNothingChangesNothingAndAWallSwitchesThePostOff) {
  SceneObject* tank = make_tank({0, 0, 12});
  // The post stands 20 to the side, so its own line to the tank crosses z = 6 at x = 10. The wall
  // raised later spans x = -3 to 3 there and blocks the sight ray alone.
  Enemey12* post = make_post<Enemey12>({20, 0, 0}, tank, missile_template(), false);
  RayCastEnemy* ray = make_sight("MixTank", {0, 0, 0}, tank, &post->object());
  step();
  EXPECT_TRUE(Enemey12::missileShootOnce);
  EXPECT_TRUE(post->enabled());
  // Aim it at a spot with nothing there: flag and post stay as they were.
  SceneObject* empty = world->create_object("Nowhere");
  empty->transform().set_position({0, 50, 0});
  // All ten entries are replaced, so the ray looks at the empty spot whichever entry the selected
  // tank picks.
  aim_all(ray->target, empty);
  Enemey12::missileShootOnce = true;
  step(3);
  EXPECT_TRUE(Enemey12::missileShootOnce);
  EXPECT_TRUE(post->enabled());
  aim_all(ray->target, tank);
  make_wall({0, 0, 6});
  step();  // the post's own look still sees the tank, but the sight ray writes after it
  EXPECT_FALSE(Enemey12::missileShootOnce);
  EXPECT_FALSE(post->enabled());
}

TEST_F(SightRays, APostDisabledInTheSceneStartsWhenItsRayFirstSeesTheTankAndFires) {
  SceneObject* tank = make_tank({0, 0, 12});
  Enemey10* post = make_post<Enemey10>({3, 0, 0}, tank, missile_template(), false);
  make_sight("van", {0, 0, 0}, tank, &post->object());
  // The frames leave room for the chain: the ray enables the post, the post starts, and its
  // routine sees the flag and fires.
  step(3);
  EXPECT_TRUE(post->enabled());
  EXPECT_EQ(launched(), 1);
  // Blocked: the ray switches it off; the routine breaks at its next mark and waits again.
  SceneObject* wall = make_wall({1.5f, 0, 6}, {8, 6, 0.5f});
  // At z = 6 the wall spans x = -2.5 to 5.5. The ray's line passes at x = 0 and the post's at x =
  // 1.5, so both are blocked and neither look can raise the flag again.
  step();
  EXPECT_FALSE(post->enabled());
  mark_log();
  // 160 frames of 0.02 s make 3.2 s, enough to pass the next 3-second mark. The routine goes on
  // while its post is disabled, which is why its break still shows.
  step(160);
  EXPECT_TRUE(log_has("Break"));
  EXPECT_EQ(launched(), 1);
  world->destroy(wall);
  // The destroyed wall lasts until the end of the first frame; the second look sees the tank and
  // the waiting routine fires without a new 3-second wait.
  step(2);
  EXPECT_TRUE(post->enabled());
  EXPECT_EQ(launched(), 2);
}

TEST_F(SightRays, RayCastEnemy1FindsItsPostUnderTheEnemyObject) {
  SceneObject* tank = make_tank({0, 0, 12});
  world->begin_batch();
  SceneObject* enemy = world->create_object("Thunder");
  enemy->transform().set_position({20, 0, 0});
  SceneObject* turret = world->create_object("Body", enemy);
  SceneObject* gun = world->create_object("Gun", turret);
  world->end_batch();
  // With a host given, make_post ignores the position, so the post sits two levels below the enemy
  // object and the ray has to search deeper than its direct children.
  Enemey1* post = make_post<Enemey1>({}, tank, missile_template(), false, gun);
  world->begin_batch();
  SceneObject* eye = world->create_object("Eye");
  auto* ray = eye->add_component<RayCastEnemy1>();
  aim_all(ray->target, tank);
  ray->Lev1Enemy.push_back(Ref<SceneObject>(enemy));
  world->end_batch();
  step();
  EXPECT_TRUE(Enemey1::missileShootOnce);
  EXPECT_TRUE(post->enabled());
  EXPECT_FALSE(log_has("checkCourutine"));
  make_wall({0, 0, 6});
  step();
  EXPECT_FALSE(Enemey1::missileShootOnce);
  EXPECT_FALSE(post->enabled());
  EXPECT_TRUE(log_has("checkCourutine"));
}

// ---- rays that cannot work

TEST_F(SightRays, ARayWithoutItsPiecesLogsOneErrorAndStaysIdle) {
  SceneObject* tank = make_tank({0, 0, 12});
  Enemey15* post = make_post<Enemey15>({20, 0, 0}, tank, missile_template(), false);
  RayCastEnemy* no_entry = make_sight("GreenTank", {0, 0, 0}, tank, &post->object());
  // Emptied before the first step, so start-up already meets the missing entry.
  no_entry->target.resize(0);
  RayCastEnemy* wrong_post = make_sight("Reban", {0, 0, 0}, tank, &post->object());  // no Enemey14 there
  RayCastEnemy* no_host = make_sight("GreenTank", {0, 0, 0}, tank, nullptr);
  world->begin_batch();
  auto* orphan = world->create_object("Orphan")->add_component<RayCastEnemy>();
  aim_all(orphan->target, tank);
  orphan->Lev1Enemy = &post->object();
  auto* ray1 = world->create_object("Eye1")->add_component<RayCastEnemy1>();
  aim_all(ray1->target, tank);
  ray1->Lev1Enemy.push_back(Ref<SceneObject>(world->create_object("NoPostHere")));
  world->end_batch();
  step(100);
  for (auto* r : {no_entry, wrong_post, no_host, orphan}) EXPECT_TRUE(r->idle()) << r->describe();
  EXPECT_TRUE(ray1->idle());
  // Four RayCastEnemy rays and one RayCastEnemy1 give one error each over 100 frames, so a fault
  // is reported once and not on every look.
  EXPECT_EQ(log_count(LogLevel::Error), 5u);
  EXPECT_FALSE(Enemey15::missileShootOnce);
  EXPECT_FALSE(Enemey1::missileShootOnce);
  EXPECT_FALSE(post->enabled());
}

TEST_F(SightRays, ARayUnderAnUnknownNameNeedsNoPostAndSaysNothing) {
  SceneObject* tank = make_tank({0, 0, 12});
  // A missing host is an error under "GreenTank" above, because that name selects a post. "Bunker"
  // selects none, so the ray has nothing to miss and does not go idle.
  RayCastEnemy* ray = make_sight("Bunker", {0, 0, 0}, tank, nullptr);
  step(10);
  EXPECT_FALSE(ray->idle());
  EXPECT_EQ(log_count(LogLevel::Error), 0u);
}

}  // namespace
}  // namespace tf::testing
