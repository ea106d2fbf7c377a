// The enemies in one scene with real physics: the player's tank ringed by one post of every class,
// each addressed by its sight ray where the name table has one. Posts fire while they see the tank,
// stop behind walls, and the tank's health falls by one hit per missile.
#include <cmath>

#include "engine/prefs/prefs.h"
#include "engine/ui/slider.h"
#include "game/battle/player_health.h"
#include "game/enemies/enemy_scene.h"

namespace tf::testing {
namespace {

// The parent name each member's sight ray sits under; Enemey4 has none.
constexpr const char* kParentOf[16] = {"Black Track", "Thunder Track", "Soldier01", "Airplane", nullptr,
                                       "Turret",      "WarTank",       "BaseTank",  "Jet",      "Blaster",
                                       "van",         "GrayTank",      "MixTank",   "Shank",    "Reban",
                                       "GreenTank"};

class BattleCorner : public EnemyScene {
 protected:
  void SetUp() override {
    EnemyScene::SetUp();
    PlayerHealth::instance = nullptr;
    prefs(*world).set_int(keys::CurrentLevels, 0);
  }
  void TearDown() override {
    EnemyScene::TearDown();
    PlayerHealth::instance = nullptr;
  }

  // The player's tank with its health, as the battle scene builds it.
  SceneObject* make_player() {
    world->begin_batch();
    SceneObject* tank = make_tank({0, 0, 0});
    health = tank->add_component<PlayerHealth>();
    health->CurrentHealth = kStartHealth;
    auto* bar = world->create_object("HealthBar")->add_component<Slider>();
    bar->max_value = kStartHealth;
    bar->value = kStartHealth;
    health->PlayerSlider = bar;
    health->JoyStatic = world->create_object("Joystick");
    health->FireBtn = world->create_object("FireButton");
    health->HealthLowSound = world->create_object("LowHealth");
    health->DestroyParticles.push_back(Ref<SceneObject>(world->create_object("Blast")));
    world->end_batch();
    return tank;
  }

  static Vec3 ring(int i, float radius) {
    const float a = glm::radians(22.5f * float(i));
    return {radius * std::sin(a), 1, radius * std::cos(a)};
  }

  // One post of member `m` on an enemy named after its sight ray's parent, with that sight ray.
  void make_enemy(int m, SceneObject* tank) {
    const PostMember& member = post_members()[static_cast<size_t>(m)];
    world->begin_batch();
    SceneObject* enemy = world->create_object(kParentOf[m] ? kParentOf[m] : "Bunker");
    enemy->transform().set_position(ring(m, 15));
    SceneObject* launch = world->create_object("Launch", enemy);
    launch->transform().set_local_position({0, 0, 1.5f});
    auto* post = static_cast<EnemyPost*>(enemy->add_component(member.type().create()));
    aim_all(post->target, tank);
    post->rocketposition = launch;
    post->MissileFire = game_missile_template(std::string("Missile_") + member.class_name);
    if (kParentOf[m]) {
      auto* ray = world->create_object("Sight", enemy)->add_component<RayCastEnemy>();
      aim_all(ray->target, tank);
      ray->Lev1Enemy = enemy;
    }
    world->end_batch();
  }

  static int launched_by(int m) {
    return launched(std::string("Missile_") + post_members()[static_cast<size_t>(m)].class_name);
  }
  static int launched_total() {
    int n = 0;
    for (int m = 0; m < 16; ++m) n += launched_by(m);
    return n;
  }

  static constexpr int kStartHealth = 100000;
  PlayerHealth* health = nullptr;
};

TEST_F(BattleCorner, PostsFireWhileTheySeeTheTankStopBehindWallsAndTheTankLosesHealth) {
  SceneObject* tank = make_player();
  for (int m = 0; m < 16; ++m) make_enemy(m, tank);
  step(50);  // 1 s: every post has fired once and its missile has landed
  for (int m = 0; m < 16; ++m) EXPECT_EQ(launched_by(m), 1) << post_members()[static_cast<size_t>(m)].class_name;
  EXPECT_EQ(health->CurrentHealth, kStartHealth - 16 * 50);
  EXPECT_EQ(health->PlayerSlider->value, float(health->CurrentHealth));

  // Walls go up in front of the even-numbered members.
  for (int m = 0; m < 16; m += 2) make_wall(ring(m, 10), {3, 6, 3});
  step(300);  // to 7 s: marks at 3 s and 6 s, and their missiles land
  for (int m = 0; m < 16; ++m) {
    SCOPED_TRACE(post_members()[static_cast<size_t>(m)].class_name);
    EXPECT_EQ(launched_by(m), m % 2 ? 3 : 1);
    EXPECT_EQ(*post_members()[static_cast<size_t>(m)].flag, m % 2 == 1);
  }
  EXPECT_EQ(health->CurrentHealth, kStartHealth - 50 * launched_total());
  EXPECT_TRUE(log_has("Break"));
  EXPECT_TRUE(log_has("when missile hits the player..."));
  EXPECT_EQ(log_count(LogLevel::Error), 0u);
}

}  // namespace
}  // namespace tf::testing
