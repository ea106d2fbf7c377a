/*
 * Checks how damage reaches enemies and the player and what follows when health runs out. Enemy
 * hits are sent as damage packs to a DamageManagerTank, which lowers HP and at death raises the
 * static kill signal. Player hits go in as collisions on a PlayerHealth, which lowers
 * CurrentHealth, switches the warning and the controls, and reports a defeat to the GameManager.
 * The kill and health box flags are static and shared by all receivers, so several tests clear
 * them by hand between deaths. Tests that look at the panels call start_battle before building the
 * tank.
 */
#include <gtest/gtest.h>

#include "battle_fixture.h"
#include "engine/physics/contact.h"

namespace tf::testing {

class DamageReceiver : public BattleFixture {
 protected:
  // Builds a receiver with the parts a hit touches: a full bar of 500 and a cry sound. The tag is
  // a parameter because it decides whether hits cost health.
  DamageManagerTank* enemy(const std::string& name = "Enemy", const char* tag = tags::Enemy) {
    SceneObject* o = make(name);
    o->set_tag(tag);
    auto* r = o->add_component<DamageManagerTank>();
    r->sd = make(name + "Bar")->add_component<Slider>();
    r->sd->max_value = 500;
    r->sd->set_value(500);
    r->EnemyHalfDie.push_back(Ref<SoundSource>(make(name + "Cry")->add_component<SoundSource>()));
    return r;
  }
  // Sends the pack through the object, as a shot would, not by calling the receiver. Leaving out
  // the owner gives a hit with no known shooter.
  void hit(DamageManagerTank* r, int damage, SceneObject* owner = nullptr) {
    send_damage(r->object(), DamagePack{damage, Ref<SceneObject>(owner)});
  }
};

// HP goes 500, 400, 300, 200, 100, 0. The "halfdie" line comes with the fourth hit, at 100, and
// the kill signal only with the fifth.
TEST_F(DamageReceiver, FiveHitsOfAHundred) {
  auto* r = enemy();
  // The reference turns empty when the object is destroyed, so the removal can be checked without
  // touching the receiver again.
  Ref<SceneObject> obj(&r->object());
  SceneObject* shooter = make("Shooter");
  for (int i = 0; i < 3; ++i) hit(r, 100, shooter);
  EXPECT_EQ(r->HP, 200);
  EXPECT_FALSE(log_has("halfdie"));
  EXPECT_EQ(r->LatestHit.get(), shooter);
  EXPECT_FLOAT_EQ(r->sd->value, 200);
  hit(r, 100);
  EXPECT_TRUE(log_has("halfdie"));
  EXPECT_FALSE(DamageManagerTank::Dm);
  hit(r, 100);
  EXPECT_EQ(r->HP, 0);
  EXPECT_TRUE(DamageManagerTank::Dm);
  step_seconds(0.05);
  EXPECT_TRUE(obj);
  step_seconds(0.1);
  EXPECT_FALSE(obj) << "removed 0.1 s after death";
}

// Below 0 and exactly 0 are different states. 600 damage leaves -100, and later hits are ignored;
// 500 leaves 0, and a hit of 10 still gives -10 but raises no second kill.
TEST_F(DamageReceiver, OverkillIgnoresFurtherHitsButExactZeroStillTakesThem) {
  auto* a = enemy("A");
  hit(a, 600);
  EXPECT_EQ(a->HP, -100);
  // No GameManager exists in this test to take the signal, so it is cleared by hand to make a
  // second one visible.
  DamageManagerTank::Dm = false;
  hit(a, 50);
  EXPECT_EQ(a->HP, -100);
  EXPECT_FALSE(DamageManagerTank::Dm);
  auto* b = enemy("B");
  hit(b, 500);
  DamageManagerTank::Dm = false;
  DamageManagerTank::KillsPending = 0;
  hit(b, 10);
  EXPECT_EQ(b->HP, -10) << "a receiver at exactly 0 still takes hits";
  EXPECT_FALSE(DamageManagerTank::Dm) << "but its one death is counted once";
}

// The same name can drop a box on one level and not on another: "Black Track" does on level 2 but
// not on 3. Level -1 drops nothing for that name.
TEST_F(DamageReceiver, HealthBoxNameDependsOnTheLevel) {
  struct Case {
    int level;
    const char* name;
    bool drops;
  } cases[] = {{2, "Black Track", true}, {3, "Black Track", false}, {3, "GreenTank", true},
               {9, "BaseTank", true},    {11, "GrayTank", false},   {-1, "Black Track", false}};
  for (auto& c : cases) {
    prefs(*world).set_int(keys::CurrentLevels, c.level);
    // The flag is static, so a drop from the previous case would otherwise count for this one.
    DamageManagerTank::HealthBoxBool = false;
    auto* r = enemy(c.name);
    hit(r, 1000);
    EXPECT_EQ(DamageManagerTank::HealthBoxBool, c.drops) << c.level << " " << c.name;
  }
}

TEST_F(DamageReceiver, OnlyEnemiesTakeDamage) {
  auto* p = enemy("Tank", tags::Player);
  SceneObject* shooter = make("Shooter");
  hit(p, 1000, shooter);
  EXPECT_EQ(p->HP, 500);
  // The shooter is noted before the tag is judged, so it is recorded even though the hit costs
  // nothing.
  EXPECT_EQ(p->LatestHit.get(), shooter);
  EXPECT_FALSE(DamageManagerTank::Dm);
}

// An enemy may appear between a kill and the frame that counts it; if start-up cleared the signal,
// that kill would be lost.
TEST_F(DamageReceiver, CreatingAReceiverKeepsAPendingKill) {
  DamageManagerTank::raise_kill();
  enemy();
  EXPECT_TRUE(DamageManagerTank::Dm);
  EXPECT_EQ(DamageManagerTank::KillsPending, 1);
}

TEST_F(DamageReceiver, DeathLeavesTheEffectAndConsoleIntsBecomePacks) {
  auto* r = enemy();
  SceneObject* effect = world->create_template("Boom");
  r->Effect = effect;
  r->transform().set_position({3, 0, 4});
  r->object().broadcast(kApplyDamage, 500);  // an int: a pack with no owner
  EXPECT_EQ(r->HP, 0);
  // Goes past the 0.1 s removal delay: the effect is an object of its own and must outlast the
  // enemy, at the place where it died.
  step_seconds(0.2);
  SceneObject* boom = world->find("Boom");
  ASSERT_NE(boom, nullptr);
  EXPECT_EQ(boom->transform().position(), Vec3(3, 0, 4));
}

TEST_F(DamageReceiver, IntegerFormKillsAtOnceWithoutSignals) {
  auto* r = enemy();
  Ref<SceneObject> obj(&r->object());
  // This overload skips the pack path: the object is gone after one frame instead of after 0.1 s,
  // and no kill is signalled.
  r->ApplyDamage(500);
  EXPECT_TRUE(log_has("hi"));
  EXPECT_FALSE(DamageManagerTank::Dm);
  step();
  EXPECT_FALSE(obj);
}

TEST_F(DamageReceiver, MissingHealthBarAbortsOnlyThatHit) {
  auto* r = enemy();
  r->sd = nullptr;
  hit(r, 600);
  // HP is lowered before the bar is touched, so the damage of 600 stands although the rest of the
  // hit is abandoned with one error.
  EXPECT_EQ(r->HP, -100);
  EXPECT_EQ(log_count(LogLevel::Error), 1u);
  EXPECT_TRUE(log_has("field 'sd'"));
}

// Player health: the hit rule on "newBullet" collisions.
class PlayerHealthTest : public BattleFixture {
 protected:
  PlayerHealth* tank(int level) {
    prefs(*world).set_int(keys::CurrentLevels, level);
    // The batch holds back start-up until the fields are set; the step after it then runs start-up
    // with everything in place.
    world->begin_batch();
    SceneObject* t = make("PlayerTank");
    ph = t->add_component<PlayerHealth>();
    ph->PlayerSlider = make("Bar")->add_component<Slider>();
    ph->PlayerSlider->max_value = 500;
    ph->PlayerSlider->set_value(500);
    ph->HealthLowSound = make("Low", false);
    ph->DestroyParticles.push_back(Ref<SceneObject>(make("Boom0")));
    ph->obj1.push_back(Ref<SceneObject>(t));
    ph->JoyStatic = make("Joystick", false);
    ph->FireBtn = make("Fire", false);
    world->end_batch();
    step();
    bullet = make("Missile");
    bullet->set_tag(tags::newBullet);
    return ph;
  }
  void hit(SceneObject* other = nullptr) {
    // Calls the collision handler directly, so no physics is needed; only the other object's tag
    // matters to the rule.
    Collision c;
    c.object = other ? other : bullet;
    ph->on_collision_begin(c);
  }
  PlayerHealth* ph = nullptr;
  SceneObject* bullet = nullptr;
};

// The fixture creates the controls hidden and the explosion visible, so both checks need start-up
// to have changed them.
TEST_F(PlayerHealthTest, StartUpShowsControlsAndHidesExplosions) {
  tank(0);
  EXPECT_EQ(PlayerHealth::instance.get(), ph);
  EXPECT_TRUE(ph->JoyStatic->active_self());
  EXPECT_TRUE(ph->FireBtn->active_self());
  EXPECT_FALSE(ph->DestroyParticles[0]->active_self());
}

// Each hit costs 50: six leave 200 without a warning, the seventh leaves 150 and starts it, the
// ninth leaves 50 and the battle goes on, and the tenth ends it. The panel follows between 0.7 and
// 0.9 s later.
TEST_F(PlayerHealthTest, WarningAtOneFiftyAndDefeatBelowFifty) {
  start_battle(0);
  tank(0);
  for (int i = 0; i < 6; ++i) hit();
  EXPECT_FALSE(ph->HealthLowSound->active_self());
  hit();
  EXPECT_EQ(ph->CurrentHealth, 150);
  EXPECT_TRUE(ph->HealthLowSound->active_self());
  EXPECT_TRUE(log_has("Decrease 50%"));
  hit();
  hit();
  EXPECT_FALSE(GameManager::PauseBool);
  hit();
  EXPECT_EQ(ph->CurrentHealth, 0);
  EXPECT_TRUE(ph->DestroyParticles[0]->active_self());
  EXPECT_FALSE(ph->JoyStatic->active_self());
  EXPECT_TRUE(GameManager::PauseBool);
  EXPECT_FLOAT_EQ(ph->PlayerSlider->value, 0);
  step_seconds(0.7);
  EXPECT_FALSE(gm->LoosePanel->active_self());
  step_seconds(0.2);
  EXPECT_TRUE(gm->LoosePanel->active_self());
  EXPECT_EQ(world->time().time_scale, 0);
  EXPECT_TRUE(gm->cameraPWL->active_self());
  hit();
  EXPECT_EQ(ph->CurrentHealth, 0) << "hits at 0 are ignored";
}

TEST_F(PlayerHealthTest, ABattleEndsOnce) {
  start_battle(0);
  tank(0);
  // 60 minus 50 is 10, which is under 50 and so already a defeat, although health remains for
  // another hit to take.
  ph->CurrentHealth = 60;  // as after a refill to a maximum that is not a multiple of 50
  hit();
  EXPECT_EQ(ph->CurrentHealth, 10);
  EXPECT_TRUE(gm->defeated());
  hit();  // still above 0: the defeat is not repeated
  step_seconds(2);
  EXPECT_EQ(log_count(LogLevel::Error), 0u);
  EXPECT_TRUE(gm->LoosePanel->active_self());
  // A win reached after the defeat shows no win panel.
  for (int k = 0; k < 3; ++k) DamageManagerTank::raise_kill();
  // The defeat panel stopped time at scale 0; without this the wait below would not advance a win
  // countdown, and the check would prove nothing.
  world->set_time_scale(1);
  step_seconds(2.5);
  EXPECT_FALSE(gm->WinPanel->active_self());
}

TEST_F(PlayerHealthTest, APendingWinBlocksTheDefeat) {
  start_battle(0);
  tank(0);
  // Three kills are the win count of level 0, so the win is pending but its panel is not yet up
  // when the hit lands.
  for (int k = 0; k < 3; ++k) kill();
  ASSERT_TRUE(gm->win_pending());
  ph->CurrentHealth = 50;
  hit();
  EXPECT_FALSE(gm->defeated());
  step_seconds(2.1);
  EXPECT_TRUE(gm->WinPanel->active_self());
  EXPECT_FALSE(gm->LoosePanel->active_self());
}

// On level 10 a hit costs 100, so four hits go from 500 to 100. That is under the 150 at which
// level 0 warns, yet the sound stays off.
TEST_F(PlayerHealthTest, LastLevelCostsAHundredAndNeverWarns) {
  tank(10);
  for (int i = 0; i < 4; ++i) hit();
  EXPECT_EQ(ph->CurrentHealth, 100);
  EXPECT_TRUE(log_has("Decrease 100%"));
  EXPECT_FALSE(ph->HealthLowSound->active_self());
}

TEST_F(PlayerHealthTest, OtherTagsChangeNothing) {
  tank(0);
  SceneObject* rock = make("Rock");
  hit(rock);
  EXPECT_EQ(ph->CurrentHealth, 500);
}

}  // namespace tf::testing
