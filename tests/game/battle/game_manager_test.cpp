/*
 * Plays short battles against the manager in a simulated world and checks what a player or the
 * store would see: active objects, labels, stored values and log lines. A test writes the stored
 * values first, because start_battle's start-up reads them, then sends kills or calls the manager
 * directly and steps time to let timers and per-frame work run. The chosen tank, the kill counter
 * and the death signals are statics, so they live outside the world and the manager. Levels are
 * zero-based in the store and one higher on the label.
 */
#include <gtest/gtest.h>

#include "battle_fixture.h"
#include "common/raw_db.h"
#include "common/test_dir.h"

namespace tf::testing {

class GameManagerTest : public BattleFixture {};

TEST_F(GameManagerTest, StartUpPlacesTheChosenTankAndFillsLabels) {
  TankSelection::countingR = 3;
  prefs(*world).write_all({{keys::PlayerSet, 2}, {keys::FlagSet, 7}, {keys::playerName, "Ada"}});
  start_battle(10);
  EXPECT_TRUE(gm->Players[3]->active_self());
  EXPECT_FALSE(gm->Players[2]->active_self());
  EXPECT_FLOAT_EQ(gm->Players[0]->transform().position().x, 100);  // every tank to spawn 10
  EXPECT_TRUE(gm->PlayerImages[2]->active_self());
  EXPECT_TRUE(gm->FlagImages[7]->active_self());
  EXPECT_EQ(gm->PlayerName->text, "Ada");
  EXPECT_EQ(gm->showlevelnumber->text, "Level : 11");
  EXPECT_FALSE(gm->Image1[0]->active_self());
  EXPECT_EQ(GameManager::instace.get(), gm);
  EXPECT_EQ(GameManager::counterDM, 0);
  step_seconds(0.9);
  EXPECT_TRUE(gm->PlaySound->active_self());
}

// Every row of the kill table: the base switch at its count, the win 2 s after its count.
class KillTable : public BattleFixture, public ::testing::WithParamInterface<int> {};

// The row supplies both counts and both base indices, so the test follows the table when it
// changes; only the two delays are fixed here.
TEST_P(KillTable, SwitchThenWin) {
  int level = GetParam();
  const GameManager::KillRow* row = GameManager::kill_row(level);
  ASSERT_NE(row, nullptr);
  start_battle(level);
  // Stops one kill short of the switch, so the next single kill must cause it. A switch count of 1
  // makes this loop run zero times.
  for (int k = 1; k < row->switch_count; ++k) kill();
  EXPECT_FALSE(gm->BaseEnemy[row->activate]->active_self());
  // The outgoing base is turned on by hand, so finding it off after the next kill proves the
  // switch turned it off.
  gm->BaseEnemy[row->deactivate]->set_active(true);
  kill();
  EXPECT_FALSE(gm->BaseEnemy[row->deactivate]->active_self());
  EXPECT_TRUE(gm->BaseEnemy[row->activate]->active_self());
  // Sends only the kills still missing; when both counts are equal the switch kill was also the
  // winning one and nothing is sent.
  for (int k = row->switch_count + 1; k <= row->win_count; ++k) kill();
  EXPECT_EQ(GameManager::counterDM, row->win_count);
  // 1.9 s and then 0.2 s more bracket the 2 s delay: the panel must be off just before it and on
  // just after.
  step_seconds(1.9);
  EXPECT_FALSE(gm->WinPanel->active_self());
  step_seconds(0.2);
  EXPECT_TRUE(gm->WinPanel->active_self());
  EXPECT_TRUE(gm->cameraPWL->active_self());
  EXPECT_FALSE(gm->gamePlayEnvf->active_self());
  EXPECT_EQ(gm->KillCount[0]->text, std::to_string(row->win_count));
  step_seconds(2.1);
  EXPECT_EQ(world->time().time_scale, 0) << "the battle freezes 2 s after the win panel";
}

// Range leaves out its upper end, so this covers stored levels 0 to 10, named Level1 to Level11.
INSTANTIATE_TEST_SUITE_P(Levels, KillTable, ::testing::Range(0, 11),
                         [](const auto& info) { return "Level" + std::to_string(info.param + 1); });

TEST_F(GameManagerTest, WinCreditsCashAndUnlocksWithoutLowering) {
  prefs(*world).write_all({{keys::KillPrice, 500}, {keys::UnlockLevels, 0}});
  start_battle(0);
  // Three kills win level 0, and the win adds 3000 to the 500 already stored, giving 3500.
  for (int k = 0; k < 3; ++k) kill();
  step_seconds(2.1);
  EXPECT_EQ(prefs(*world).get_int(keys::KillPrice), 3500);
  EXPECT_EQ(gm->KillPrice[0]->text, "3500");
  EXPECT_EQ(gm->KillCount[0]->text, "3");
  EXPECT_EQ(prefs(*world).get_int(keys::UnlockLevels), 1);
  // A stored cash near the 32-bit limit saturates instead of overflowing, and says so.
  prefs(*world).set_int(keys::KillPrice, INT32_MAX - 10);
  mark_log();
  // Called directly, the credit runs again without a battle. Only 10 of the 3000 fit below the
  // limit, which leaves the 2990 named in the warning.
  gm->LevelsCompleted();
  EXPECT_EQ(prefs(*world).get_int(keys::KillPrice), INT32_MAX);
  EXPECT_EQ(log_count(LogLevel::Warning), 1u);
  EXPECT_TRUE(log_has("a win's credit: \"KillPrice\" is at its maximum 2147483647; 2990 of the 3000 could not be added"));
}

// Another copy of the game (or a backup tool) holds the store's write lock across the win, past
// the busy timeout: the credit is kept pending, shown as made, and stored once the lock goes,
// while the game runs or at its next start.
class LockedWin : public GameManagerTest {
 protected:
  // The base set-up must run first, as it makes the world that receives this file-backed store.
  // The short timeouts keep the locked writes quick, and a zero retry interval lets the very next
  // frame try again. The starting values are written before any test takes the lock, so the file
  // holds 5000.
  void SetUp() override {
    GameManagerTest::SetUp();
    quick.busy_timeout_ms = 20;
    quick.retry_timeout_ms = 5;
    quick.retry_every_ms = 0;
    world->add_module(std::make_unique<PrefsModule>(PrefStore::open(dir.str(), quick)));
    prefs(*world).write_all({{keys::KillPrice, 5000}, {keys::UnlockLevels, 0}});
  }
  std::string file() const { return dir.file(PrefStore::kFileName); }
  // Wins level 0 with the log marked after the kills, so counts cover the win alone. A failed
  // ASSERT here leaves only this helper, not the calling test.
  void win() {
    start_battle(0);
    for (int k = 0; k < 3; ++k) kill();
    mark_log();
    step_seconds(2.1);
    ASSERT_TRUE(gm->WinPanel->active_self());
  }
  TestDir dir;
  PrefStoreOptions quick;
};

TEST_F(LockedWin, TheCreditIsPendingThenStoredWhileTheGameRuns) {
  LockHolder other(file());
  ASSERT_TRUE(other.holding());
  win();
  EXPECT_EQ(gm->KillPrice[0]->text, "8000");
  EXPECT_TRUE(prefs(*world).pending(keys::KillPrice));
  // Both keys fail as one write, so there is one error line naming the two of them.
  EXPECT_EQ(log_count(LogLevel::Error), 1u);
  EXPECT_TRUE(log_has("could not store KillPrice, UnlockLevels now (database is locked); kept as pending"));
  step();
  // RawDb reads the file itself, while the store and the label already show 8000; this tells a
  // pending credit from a stored one.
  EXPECT_EQ(RawDb(file()).value(keys::KillPrice), "5000") << "not while the lock is held";
  ASSERT_TRUE(other.release());
  step();
  EXPECT_FALSE(prefs(*world).pending(keys::KillPrice));
  EXPECT_EQ(RawDb(file()).value(keys::KillPrice), "8000");
  EXPECT_EQ(RawDb(file()).value(keys::UnlockLevels), "1");
}

TEST_F(LockedWin, TheCreditLeftPendingAtTheEndIsStoredAtTheNextStart) {
  {
    LockHolder other(file());
    win();
    world->shutdown();  // the game ends with the lock still held
    ASSERT_TRUE(other.release());
  }
  EXPECT_EQ(RawDb(file()).value(keys::KillPrice), "5000");
  // Opening the store is enough to apply the pending credit, with no world or battle running.
  EXPECT_EQ(PrefStore::open(dir.str(), quick)->get_int(keys::KillPrice), 8000);
  EXPECT_EQ(RawDb(file()).value(keys::KillPrice), "8000");
  // A second opening must find nothing left to apply; crediting again would give 11000.
  EXPECT_EQ(PrefStore::open(dir.str(), quick)->get_int(keys::KillPrice), 8000) << "once";
}

TEST_F(GameManagerTest, UnlockAfterAWinNeverLowers) {
  struct Case {
    // The result is the larger of the old value and level + 1: level 3 with 6 unlocked stays at 6,
    // level 4 with 4 unlocked rises to 5.
    int level, unlocked_before, unlocked_after;
  } cases[] = {{0, 0, 1}, {3, 6, 6}, {4, 4, 5}, {10, 10, 11}, {10, 11, 11}};
  for (auto& c : cases) {
    prefs(*world).set_int(keys::UnlockLevels, c.unlocked_before);
    start_battle(c.level);
    gm->LevelsCompleted();
    EXPECT_EQ(prefs(*world).get_int(keys::UnlockLevels), c.unlocked_after) << "level " << c.level;
    // Each case removes its manager and runs a frame, so the next start_battle begins with a new
    // one.
    world->destroy(&gm->object());
    step();
  }
}

TEST_F(GameManagerTest, KillImagesFlashAndEachKillSchedulesItsOwnHide) {
  start_battle(5);
  kill();
  EXPECT_TRUE(gm->Image1[0]->active_self());
  step_seconds(1.0);
  kill();
  // The check falls about 2.15 s after the first kill and 1.15 s after the second. The image is
  // off although the second kill's own hide is still to come, so a later kill does not postpone an
  // earlier hide.
  step_seconds(1.15);  // the first kill's hide lands 2.1 s after it
  EXPECT_FALSE(gm->Image1[0]->active_self());
  EXPECT_TRUE(log_has("hello"));
}

TEST_F(GameManagerTest, DeathsInTheSameFrameAreEachCounted) {
  start_battle(0);
  // Both deaths are raised before the manager gets a frame, so a plain yes/no signal would lose
  // one of them.
  DamageManagerTank::raise_kill();
  DamageManagerTank::raise_kill();
  step();
  EXPECT_EQ(GameManager::counterDM, 2);
  EXPECT_TRUE(gm->BaseEnemy[1]->active_self()) << "the table step ran for the second kill";
}

TEST_F(GameManagerTest, KillsPendingFromAnEarlierBattleDoNotCarryOver) {
  // Raised before the manager exists; start-up has to drop it, or the new battle would begin with
  // one kill.
  DamageManagerTank::raise_kill();
  start_battle(0);
  EXPECT_EQ(GameManager::counterDM, 0);
}

TEST_F(GameManagerTest, StoredLevelOutsideTheRangePlaysTheNearest) {
  TankSelection::countingR = 42;
  start_battle(15);
  EXPECT_EQ(gm->level(), 10);
  EXPECT_EQ(gm->showlevelnumber->text, "Level : 11");
  EXPECT_TRUE(gm->Players[9]->active_self());
  // One warning for the tank, 42 brought down to 9, and one for the level, 15 brought down to 10.
  EXPECT_EQ(log_count(LogLevel::Warning), 2u);
  EXPECT_EQ(log_count(LogLevel::Error), 0u);
}

// A stored avatar or flag outside the image lists shows entry 0 and the start-up runs on: the
// name and level labels are still filled.
TEST_F(GameManagerTest, StoredAvatarOrFlagOutsideTheListsShowsTheFirst) {
  struct Case {
    // The lists hold ten images, so 10 is the first index past the end; the last case has both
    // values out of range and expects two warnings.
    int avatar, flag, shown_avatar, shown_flag;
  } cases[] = {{3, 50, 3, 0}, {-1, 7, 0, 7}, {10, 10, 0, 0}};
  for (const Case& c : cases) {
    prefs(*world).write_all({{keys::PlayerSet, c.avatar}, {keys::FlagSet, c.flag}, {keys::playerName, "Ada"}});
    mark_log();
    start_battle(5);
    // Checking all ten entries also proves that no second image is left on.
    for (int i = 0; i < 10; ++i) {
      EXPECT_EQ(gm->PlayerImages[i]->active_self(), i == c.shown_avatar) << c.avatar << " avatar " << i;
      EXPECT_EQ(gm->FlagImages[i]->active_self(), i == c.shown_flag) << c.flag << " flag " << i;
    }
    EXPECT_EQ(gm->PlayerName->text, "Ada");
    EXPECT_EQ(gm->showlevelnumber->text, "Level : 6");
    EXPECT_EQ(log_count(LogLevel::Warning), static_cast<size_t>((c.avatar != c.shown_avatar) + (c.flag != c.shown_flag)));
    EXPECT_EQ(log_count(LogLevel::Error), 0u);
    world->destroy(&gm->object());
    step();
  }
}

TEST_F(GameManagerTest, HealthBoxDropsAtTheLevelSpot) {
  start_battle(2);
  DamageManagerTank::HealthBoxBool = true;
  step();
  EXPECT_FALSE(DamageManagerTank::HealthBoxBool);
  SceneObject* box = world->find_with_tag(tags::Healthbox);
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->transform().position(), gm->EnemyObj[2]->transform().position());
  // Changing the stored level in mid-battle takes effect at once, because the drop looks up its
  // spot by the stored value and not by the level the battle started with.
  prefs(*world).set_int(keys::CurrentLevels, 12);
  DamageManagerTank::HealthBoxBool = true;
  step();
  EXPECT_TRUE(DamageManagerTank::HealthBoxBool) << "no spot for level 12: the signal stays set";
}

TEST_F(GameManagerTest, PauseResumeAndWaysOut) {
  start_battle(1);
  gm->PauseFn();
  EXPECT_TRUE(GameManager::PauseBool);
  EXPECT_EQ(world->time().time_scale, 0);
  EXPECT_TRUE(gm->PausePanel->active_self());
  EXPECT_FALSE(gm->Players[0]->active_self());
  EXPECT_TRUE(log_has("pausebtn"));
  gm->resumeFn();
  EXPECT_FALSE(GameManager::PauseBool);
  EXPECT_EQ(world->time().time_scale, 1);
  EXPECT_TRUE(gm->Players[0]->active_self());
  EXPECT_TRUE(gm->Levels[1]->active_self());
}

// The next level is stored and played; past the last, the menu opens and level 10 stays stored.
struct NextLevelCase {
  const char* name;
  int unlocked, level, stored;
  const char* scene;
  // GoogleTest finds this friend through the argument's type and prints the case name in place of
  // raw bytes.
  friend void PrintTo(const NextLevelCase& c, std::ostream* os) { *os << c.name; }
};

class GameManagerNextLevel : public BattleFixture, public ::testing::WithParamInterface<NextLevelCase> {};

TEST_P(GameManagerNextLevel, StoresTheUnlockedLevelAndLoadsItsScene) {
  const NextLevelCase& c = GetParam();
  world->scenes().add(1, "MainMenu", [](World& w) { w.create_object("Menu"); });
  world->scenes().add(2, "Battle", [](World& w) { w.create_object("Battle"); });
  prefs(*world).set_int(keys::UnlockLevels, c.unlocked);
  start_battle(c.level);
  gm->NextLevel();
  // Checked before the step: the level is stored within the call, while the scene changes in the
  // following frame.
  EXPECT_EQ(prefs(*world).get_int(keys::CurrentLevels), c.stored);  // no level past 10 is stored
  step();
  EXPECT_EQ(world->active_scene_name(), c.scene);
  EXPECT_EQ(world->time().time_scale, 1);
}

// The target is the unlocked level, not the one after the level played: from 3 with 6 unlocked it
// goes to 6. With 11 unlocked there is no such level, so the menu opens and 10 stays stored.
INSTANTIATE_TEST_SUITE_P(Levels, GameManagerNextLevel,
                         ::testing::Values(NextLevelCase{"to_the_unlocked_level", 6, 3, 6, "Battle"},
                                           NextLevelCase{"after_the_last_to_the_menu", 11, 10, 10, "MainMenu"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace tf::testing
