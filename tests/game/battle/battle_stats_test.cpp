#include <gtest/gtest.h>

#include "battle_fixture.h"
#include "game/battle/battle_stats.h"
#include "game/battle/level_records.h"
#include "game/core/damage_pack.h"
#include "game/core/stored_level.h"
#include "game/weapons/weapon_launcher_tank.h"

namespace tf::testing {

// A battle of level 1 with the statistics on the manager, the player's tank 0 carrying a launcher
// and its health, and enemies of every kind.
class BattleStatsTest : public BattleFixture {
 protected:
  void SetUp() override {
    BattleFixture::SetUp();
    TankSelection::countingR = 0;
    start_battle(0);
    SceneObject* tank = gm->Players[0].get();
    launcher = make("Gun", true, tank)->add_component<WeaponLauncherTank>();
    launcher->InfinityAmmo = true;
    launcher->FireRate = 0.05f;
    health = tank->add_component<PlayerHealth>();
    health->CurrentHealth = 400;
    health->PlayerSlider = make("HealthBar")->add_component<Slider>();
    health->PlayerSlider->max_value = 400;
    health->JoyStatic = make("Joy");
    health->FireBtn = make("Fire");
    stats = gm->object().add_component<BattleStats>();
    stats->par_seconds = 30;
    for (KillKind k : {KillKind::Tank, KillKind::Tank, KillKind::Soldier, KillKind::Base})
      enemies.push_back(enemy(k));
    step();  // the statistics' first frame: the hand-over
  }

  SceneObject* enemy(KillKind kind) {
    SceneObject* o = make(std::string("Enemy") + kill_kind_name(kind) + std::to_string(enemies.size()));
    o->set_tag(tags::Enemy);
    auto* r = o->add_component<DamageManagerTank>();
    r->HP = 100;
    r->sd = make(o->name() + "Bar")->add_component<Slider>();
    stats->watch(o, kind);
    return o;
  }

  void shoot() {
    step_seconds(0.2);
    launcher->Shoot();
  }
  static void hurt(SceneObject* target, int damage) { send_damage(*target, DamagePack{damage, {}}); }

  WeaponLauncherTank* launcher = nullptr;
  PlayerHealth* health = nullptr;
  BattleStats* stats = nullptr;
  std::vector<SceneObject*> enemies;
};

TEST_F(BattleStatsTest, AShotThatHitsTwiceIsOneHitAndItsSplashKillsCount) {
  shoot();
  // The impact kills one tank, the blast's splash in the same frame kills the soldier and hurts
  // the other tank.
  hurt(enemies[0], 100);
  hurt(enemies[2], 150);
  hurt(enemies[1], 40);
  step();
  shoot();  // a miss
  step();
  const BattleFigures& f = stats->figures();
  EXPECT_EQ(f.shots, 2);
  EXPECT_EQ(f.hits, 1);
  EXPECT_EQ(f.accuracy_percent(), 50);
  EXPECT_EQ(f.damage_dealt, 240);  // what the enemies lost, not the overkill
  EXPECT_EQ(f.kills[static_cast<int>(KillKind::Tank)], 1);
  EXPECT_EQ(f.kills[static_cast<int>(KillKind::Soldier)], 1);
  EXPECT_EQ(f.total_kills(), 2);
}

TEST_F(BattleStatsTest, SeparateShotsEachHitAndHitsNeverOutnumberShots) {
  hurt(enemies[3], 10);  // damage with no shot of the player's (a hazard): no hit
  step();
  for (int i = 0; i < 3; ++i) {
    shoot();
    hurt(enemies[3], 10);
    step();
  }
  EXPECT_EQ(stats->figures().shots, 3);
  EXPECT_EQ(stats->figures().hits, 3);
  EXPECT_EQ(stats->figures().damage_dealt, 40);
}

TEST_F(BattleStatsTest, HealthTakenBoxesAndTheLowestShareAreKept) {
  health->CurrentHealth = 250;
  step();
  health->CurrentHealth = 150;  // below half of 400
  step();
  health->CurrentHealth = 400;  // a health box
  step();
  const BattleFigures& f = stats->figures();
  EXPECT_EQ(f.damage_taken, 250);
  EXPECT_EQ(f.health_boxes, 1);
  EXPECT_FLOAT_EQ(f.lowest_health_share, 150.f / 400.f);
}

TEST_F(BattleStatsTest, TheClockStopsAtTheWinPanelAndTheWinIsStored) {
  step_seconds(2);
  gm->WinPanel->set_active(true);
  step();
  ASSERT_TRUE(stats->stopped());
  const double at_win = stats->figures().seconds;
  EXPECT_NEAR(at_win, 2, 0.1);
  step_seconds(3);
  EXPECT_EQ(stats->figures().seconds, at_win);
  EXPECT_TRUE(stats->won());
  EXPECT_EQ(stats->outcome().stars, 3);
  EXPECT_TRUE(stats->outcome().new_best_time);
  PrefStore& store = prefs(*world);
  EXPECT_EQ(store.get_int("Level1Stars"), 3);
  EXPECT_EQ(store.get_int("StatsWins"), 1);
  EXPECT_EQ(store.get_int("StatsBattles"), 1);
}

TEST_F(BattleStatsTest, ACustomBattleStoresNothing) {
  request_custom_battle({0, 2, 3, false});
  begin_battle_scene();
  gm->WinPanel->set_active(true);
  step();
  EXPECT_TRUE(stats->stopped());
  EXPECT_EQ(stats->outcome().stars, 0);
  EXPECT_FALSE(prefs(*world).has_key("Level1Stars"));
  EXPECT_FALSE(prefs(*world).has_key("StatsBattles"));
  end_custom_battle();
}

TEST_F(BattleStatsTest, ADefeatStopsTheClockAndCountsOnlyInTheTotals) {
  ASSERT_TRUE(gm->try_defeat());
  step();
  EXPECT_TRUE(stats->stopped());
  EXPECT_FALSE(stats->won());
  EXPECT_EQ(prefs(*world).get_int("StatsBattles"), 1);
  EXPECT_EQ(prefs(*world).get_int("StatsWins"), 0);
  EXPECT_FALSE(prefs(*world).has_key("Level1Stars"));
}

// The star rules: a row per case.
TEST(StarRules, Table) {
  struct Row {
    bool won;
    float lowest_share;
    double seconds, par;
    int stars;
  };
  const Row rows[] = {
      {false, 1.0f, 10, 60, 0},   // a loss earns none, however it went
      {true, 0.2f, 10, 60, 1},    // a win below half health
      {true, 0.49f, 10, 60, 1},
      {true, 0.5f, 70, 60, 2},    // exactly half is not below it; over par
      {true, 0.5f, 59.9, 60, 3},  // under par
      {true, 1.0f, 60, 60, 2},    // at par is not under it
      {true, 1.0f, 10, 0, 2},     // a level without a par gives at most two
      {true, 0.3f, 10, 60, 1},    // fast but hurt
  };
  for (const Row& r : rows) {
    BattleFigures f;
    f.lowest_health_share = r.lowest_share;
    f.seconds = r.seconds;
    EXPECT_EQ(records::stars_for(f, r.won, r.par), r.stars)
        << "won " << r.won << " share " << r.lowest_share << " time " << r.seconds << " par " << r.par;
  }
}

class LevelRecordsTest : public BattleFixture {};

TEST_F(LevelRecordsTest, BestsAreKeptAndNeverLowered) {
  PrefStore& store = prefs(*world);
  auto battle = [&](double seconds, int hits, float share, bool won) {
    BattleFigures f;
    f.seconds = seconds;
    f.shots = 10;
    f.hits = hits;
    f.lowest_health_share = share;
    return records::store_battle(store, 4, f, won, 60);
  };
  BattleOutcome first = battle(50, 5, 1, true);
  EXPECT_TRUE(first.new_best_time && first.new_best_accuracy && first.more_stars);
  BattleOutcome slower = battle(80, 3, 0.2f, true);  // slower, worse aim, one star
  EXPECT_FALSE(slower.new_best_time || slower.new_best_accuracy || slower.more_stars);
  records::LevelRecord r = records::read_level(store, 4);
  EXPECT_EQ(r.stars, 3);
  EXPECT_EQ(r.best_time_ms, 50000);
  EXPECT_EQ(r.best_accuracy, 50);
  BattleOutcome faster = battle(41.25, 9, 1, true);
  EXPECT_TRUE(faster.new_best_time && faster.new_best_accuracy);
  EXPECT_FALSE(faster.more_stars);
  battle(10, 10, 1, false);  // a loss keeps the level's records as they were
  r = records::read_level(store, 4);
  EXPECT_EQ(r.best_time_ms, 41250);
  EXPECT_EQ(r.best_accuracy, 90);
  EXPECT_EQ(store.get_int("Level5Stars"), 3);  // keys name the level as shown
  EXPECT_EQ(store.get_int("StatsBattles"), 4);
  EXPECT_EQ(store.get_int("StatsWins"), 3);
  EXPECT_EQ(store.get_int("StatsShots"), 40);
}

}  // namespace tf::testing
