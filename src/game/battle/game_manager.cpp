#include "game/battle/game_manager.h"

#include <algorithm>
#include <iterator>

#include "engine/audio/sound_source.h"
#include "engine/core/log.h"
#include "engine/prefs/prefs.h"
#include "engine/scene/world.h"
#include "engine/services/application.h"
#include "engine/ui/label.h"
#include "game/ads/ad_calls.h"
#include "game/battle/damage_manager_tank.h"
#include "game/core/identifiers.h"
#include "game/core/progress_math.h"
#include "game/core/progress_steps.h"
#include "game/core/stored_level.h"
#include "game/editor/play_test.h"
#include "game/menus/tank_selection.h"
#include "game/presentation/battle_stings.h"

namespace tf {

TF_COMPONENT_TYPE(GameManager) {
  t.field("gamePlayEnvf", &GameManager::gamePlayEnvf);
  t.field("cameraPWL", &GameManager::cameraPWL);
  t.field("Levels", &GameManager::Levels);
  t.field("Spawnpoint", &GameManager::Spawnpoint);
  t.field("Players", &GameManager::Players);
  t.field("PlayerImages", &GameManager::PlayerImages);
  t.field("FlagImages", &GameManager::FlagImages);
  t.field("WinPanel", &GameManager::WinPanel);
  t.field("LoosePanel", &GameManager::LoosePanel);
  t.field("PausePanel", &GameManager::PausePanel);
  t.field("EnemyObj", &GameManager::EnemyObj);
  t.field("Healthbox", &GameManager::Healthbox);
  t.field("BaseEnemy", &GameManager::BaseEnemy);
  t.field("PlaySound", &GameManager::PlaySound);
  t.field("DieSound", &GameManager::DieSound);
  t.field("NormalClick", &GameManager::NormalClick);
  t.field("Image1", &GameManager::Image1);
  t.field("PlayerName", &GameManager::PlayerName);
  t.field("KillCount", &GameManager::KillCount);
  t.field("KillPrice", &GameManager::KillPrice);
  t.field("showlevelnumber", &GameManager::showlevelnumber);
  t.static_field("counterDM", &GameManager::counterDM);
  t.static_field("PauseBool", &GameManager::PauseBool);
  t.handler("PauseFn", &GameManager::PauseFn);
  t.handler("pauseFnTime", &GameManager::pauseFnTime);
  t.handler("resumeFn", &GameManager::resumeFn);
  t.handler("HomesFn", &GameManager::HomesFn);
  t.handler("RestartFn", &GameManager::RestartFn);
  t.handler("NextLevel", &GameManager::NextLevel);
  t.handler("WinPanelFn", &GameManager::WinPanelFn);
  t.handler("WinPanelFnTime", &GameManager::WinPanelFnTime);
  t.handler("Image1False", &GameManager::Image1False);
  t.handler("PlaySoundFn", &GameManager::PlaySoundFn);
  t.handler("NormalClickFn", &GameManager::NormalClickFn);
  t.handler("rateuslink", &GameManager::rateuslink);
  t.handler("LevelsCompleted", &GameManager::LevelsCompleted);
  t.handler("hidegameplayobjects", &GameManager::hidegameplayobjects);
  t.handler("BackToEditor", &GameManager::BackToEditor);
  t.handler("showgameplayobjects", &GameManager::showgameplayobjects);
}

namespace {

// Indexed by the stored level, 0..10.
constexpr GameManager::KillRow kKillTable[] = {
    {2, 0, 1, 3},   {2, 2, 3, 3},   {3, 4, 5, 4},   {4, 6, 7, 5},   {3, 8, 9, 4},   {4, 10, 11, 5},
    {4, 12, 13, 5}, {4, 14, 15, 5}, {4, 16, 17, 5}, {4, 18, 19, 5}, {4, 20, 21, 5},
};

constexpr bool kill_rows_fit_the_base_slots() {
  for (const auto& row : kKillTable)
    if (row.deactivate >= GameManager::kBaseSlotCount || row.activate >= GameManager::kBaseSlotCount) return false;
  return true;
}
static_assert(kill_rows_fit_the_base_slots());

void set_all(Array<Ref<SceneObject>>& list, bool active) {
  for (long long i = 0; i < static_cast<long long>(list.size()); ++i) list[i]->set_active(active);
}

}  // namespace

const GameManager::KillRow* GameManager::kill_row(int level) {
  if (level < 0 || level >= static_cast<int>(std::size(kKillTable))) return nullptr;
  // A custom battle plays its row's bases with its own counts (its file's kill target).
  if (const CustomBattle* custom = custom_battle(); custom && custom->level == level) {
    customRow = {custom->switch_count, kKillTable[level].deactivate, kKillTable[level].activate, custom->win_count};
    return &customRow;
  }
  return &kKillTable[level];
}

void GameManager::on_first_frame() {
  // A stored level or tank outside the battle's range (older data, a hand-edited file) plays
  // the nearest valid one.
  auto lvl = battle_level(prefs(world()));
  if (lvl.clamped) log_warning("stored level is outside 0..10; playing level ", lvl.value);
  level_ = lvl.value;
  auto tank = progress::nearest_tank(TankSelection::countingR);
  if (tank.clamped) log_warning("selected tank is outside 0..9; using tank ", tank.value);
  tank_ = tank.value;
  win_pending_ = false;
  defeated_ = false;
  // Kills raised before this battle started belong to no battle.
  DamageManagerTank::Dm = false;
  DamageManagerTank::KillsPending = 0;
  world().set_time_scale(1);
  call_later("PlaySoundFn", 0.8f);
  set_all(Image1, false);
  Players[tank_]->set_active(true);
  SceneObject& spawn = *Spawnpoint[level_];
  for (long long i = 0; i < static_cast<long long>(Players.size()); ++i)
    Players[i]->transform().set_position_and_rotation(spawn.transform().position(), spawn.transform().rotation());
  instace = this;
  counterDM = 0;
  PauseBool = false;
  PrefStore& store = prefs(world());
  // A stored avatar or flag outside the image lists (a hand-edited store) shows the first one
  // rather than stopping the start-up half way.
  auto show_image = [](Array<Ref<SceneObject>>& images, int index, const char* what) {
    if (images.empty()) return;
    if (!images.has(index)) {
      log_warning("stored ", what, " ", index, " is outside 0..", images.size() - 1, "; showing ", what, " 0");
      index = 0;
    }
    images[index]->set_active(true);
  };
  show_image(FlagImages, store.get_int(keys::FlagSet), "flag");
  show_image(PlayerImages, store.get_int(keys::PlayerSet), "avatar");
  PlayerName->text = store.get_string(keys::playerName);
  // A level of the player's own is no level of the campaign; a copy of one plays as it.
  const CustomBattle* custom = custom_battle();
  showlevelnumber->text = custom && !custom->as_level ? "Custom level" : "Level : " + std::to_string(level_ + 1);
  ads::HideRectBanner();
}

void GameManager::on_frame() {
  // Every death since the last frame counts, each with its own sound, flash, table step and pay.
  int kills = std::max(DamageManagerTank::KillsPending, DamageManagerTank::Dm ? 1 : 0);
  DamageManagerTank::KillsPending = 0;
  DamageManagerTank::Dm = false;
  for (int i = 0; i < kills; ++i) count_kill();
  if (DamageManagerTank::HealthBoxBool) drop_health_box();
}

bool GameManager::try_defeat() {
  if (win_pending_ || defeated_) return false;
  defeated_ = true;
  return true;
}

void GameManager::count_kill() {
  DieSound->play();
  counterDM = progress::saturating_increment(counterDM);
  set_all(Image1, true);
  if (const KillRow* row = kill_row(level_)) {
    if (counterDM == row->switch_count) {
      swap_bases(*row);
    } else if (counterDM == row->win_count && !defeated_) {
      win_pending_ = true;
      call_later("WinPanelFn", 2);
    }
  }
  call_later("Image1False", 2.1f);
  log_info(counterDM);
  log_info("hello");
}

void GameManager::swap_bases(const KillRow& row) {
  // The first base is often destroyed before the switch count (it is an enemy like the others):
  // a gone entry is skipped, and the second base still comes, so the level can be won.
  if (SceneObject* old_base = BaseEnemy.has(row.deactivate) ? BaseEnemy[row.deactivate].get() : nullptr)
    old_base->set_active(false);
  if (SceneObject* new_base = BaseEnemy.has(row.activate) ? BaseEnemy[row.activate].get() : nullptr)
    new_base->set_active(true);
  else
    log_warning("GameManager: base ", row.activate, " is missing; the level's next base cannot come");
}

void GameManager::drop_health_box() {
  int lvl = stored_level(prefs(world()));
  if (lvl < 0 || lvl > 11) return;  // no spot: the signal stays set
  SceneObject& spot = *EnemyObj[lvl];
  world().clone(*Healthbox[0], spot.transform().position(), spot.transform().rotation());
  DamageManagerTank::HealthBoxBool = false;
}

void GameManager::PauseFn() {
  PauseBool = true;
  log_info("pausebtn");
  world().set_time_scale(0);
  PausePanel->set_active(true);
  hidegameplayobjects();
  ads::ShowRectBanner(AdPosition::BottomLeft);
  ads::showVantorThanInterstitial();
}

void GameManager::pauseFnTime() { world().set_time_scale(0); }

void GameManager::resumeFn() {
  PauseBool = false;
  world().set_time_scale(1);
  PausePanel->set_active(false);
  showgameplayobjects();
  ads::HideRectBanner();
}

void GameManager::HomesFn() {
  end_custom_battle();
  PlayTest::running = false;
  PauseBool = true;
  world().set_time_scale(1);
  world().load_scene(scenes::kMainMenuIndex);
}

void GameManager::BackToEditor() {
  end_custom_battle();
  PauseBool = false;
  world().set_time_scale(1);
  world().load_scene(editor_scene::kIndex);
}

void GameManager::RestartFn() {
  world().set_time_scale(1);
  world().load_scene(scenes::kBattleIndex);
}

void GameManager::NextLevel() {
  PrefStore& store = prefs(world());
  // A custom battle has no next level of the campaign: its way on is the editor it was tried from
  // or the main menu.
  if (custom_battle()) return PlayTest::running ? BackToEditor() : HomesFn();
  int next = store.get_int(keys::UnlockLevels);
  // The battle has levels 0..10: once the last is won there is no next battle, so the way on is
  // the main menu (where every level button is then open), and no level past 10 is stored.
  // The stored level, not the one played: a level past 10 stored during the battle also ends here.
  int stored = stored_level(store);
  if (stored <= progress::kLastLevel && next >= progress::kFirstLevel && next <= progress::kLastLevel) {
    progress::save(store, progress::setting(keys::CurrentLevels, next));
    PauseBool = false;
    world().set_time_scale(1);
    world().load_scene(scenes::kBattleIndex);
    return;
  }
  world().set_time_scale(1);
  world().load_scene(scenes::kMainMenuIndex);
}

void GameManager::LevelsCompleted() {
  PrefStore& store = prefs(world());
  // A stored level past the last one (a tampered store) is paid nothing and unlocks nothing; the
  // level played was only the nearest valid one.
  if (stored_level(store) > progress::kLastLevel) return;
  int current = level_;
  KillCount[0]->text = std::to_string(counterDM);
  // A custom battle is played for itself: no pay, no unlock, nothing written.
  if (custom_battle()) {
    KillPrice[0]->text = std::to_string(store.get_int(keys::KillPrice));
    return;
  }
  // Cash and unlock are one read-modify-write of what the file holds now (another copy of the
  // game may share it), committed together; kept as pending when the file cannot take it now.
  progress::save(store, progress::win_credit(progress::kill_pay(counterDM, 1000), current));
  KillPrice[0]->text = std::to_string(store.get_int(keys::KillPrice));
}

void GameManager::WinPanelFn() {
  if (defeated_) return;  // the tank was lost while the win was pending
  LevelsCompleted();
  WinPanel->set_active(true);
  BattleStings::Play(world(), BattleStings::Win);
  call_later("WinPanelFnTime", 2);
  hidegameplayobjects();
  cameraPWL->set_active(true);
  ads::ShowRectBanner(AdPosition::BottomLeft);
  ads::showVantorThanInterstitial();
}

void GameManager::WinPanelFnTime() { world().set_time_scale(0); }

void GameManager::Image1False() { set_all(Image1, false); }

void GameManager::PlaySoundFn() { PlaySound->set_active(true); }

void GameManager::NormalClickFn() { NormalClick->play(); }

void GameManager::rateuslink(std::string url) { application(world()).open_url(url); }

void GameManager::set_gameplay_objects(bool active) {
  gamePlayEnvf->set_active(active);
  Levels[level_]->set_active(active);
  Players[tank_]->set_active(active);
}

void GameManager::hidegameplayobjects() { set_gameplay_objects(false); }
void GameManager::showgameplayobjects() { set_gameplay_objects(true); }

}  // namespace tf
