#include "game/battle/battle_stats.h"

#include <algorithm>
#include <numeric>

#include "engine/scene/world.h"
#include "engine/ui/slider.h"
#include "engine/prefs/prefs.h"
#include "game/battle/damage_manager_tank.h"
#include "game/battle/game_manager.h"
#include "game/battle/level_records.h"
#include "game/battle/player_health.h"
#include "game/core/stored_level.h"
#include "game/weapons/weapon_launcher_tank.h"

namespace tf {

TF_COMPONENT_TYPE(BattleStats) {}

const char* kill_kind_name(KillKind kind) {
  static constexpr const char* kNames[kKillKindCount] = {"tank", "post", "soldier", "base", "aircraft"};
  return kNames[static_cast<int>(kind)];
}

int BattleFigures::total_kills() const { return std::accumulate(kills.begin(), kills.end(), 0); }

int BattleFigures::accuracy_percent() const {
  if (shots <= 0) return 0;
  return static_cast<int>((static_cast<long long>(std::min(hits, shots)) * 100 + shots / 2) / shots);
}

void BattleStats::watch(SceneObject* enemy, KillKind kind) {
  if (!enemy) return;
  if (auto* receiver = enemy->get_component<DamageManagerTank>()) watched_.push_back({receiver, kind, receiver->HP});
}

void BattleStats::on_create() { instance = this; }

void BattleStats::on_first_frame() {
  // The hand-over: what happened during the intro is no part of the player's battle.
  figures_ = {};
  outcome_ = {};
  stopped_ = false;
  won_ = false;
  for (Watched& w : watched_)
    if (DamageManagerTank* r = w.receiver.get()) w.last_hp = r->HP;
  PlayerHealth* health = PlayerHealth::instance.get();
  last_health_ = health ? health->CurrentHealth : -1;
  // The tank the manager placed: its launchers are the player's.
  launchers_.clear();
  GameManager* gm = GameManager::instace.get();
  if (SceneObject* tank = gm && gm->Players.has(gm->tank()) ? gm->Players[gm->tank()].get() : nullptr)
    for (WeaponLauncherTank* l : tank->get_components_in_children<WeaponLauncherTank>(true))
      launchers_.push_back({l, l->shots_fired()});
}

void BattleStats::watch_launchers() {
  for (Launcher& l : launchers_) {
    WeaponLauncherTank* launcher = l.launcher.get();
    if (!launcher) continue;
    figures_.shots += launcher->shots_fired() - l.last_shots;
    l.last_shots = launcher->shots_fired();
  }
}

bool BattleStats::battle_decided() const {
  GameManager* gm = GameManager::instace.get();
  if (!gm) return false;
  SceneObject* win = gm->WinPanel.get();
  return gm->defeated() || (win && win->active_self());
}

void BattleStats::on_frame() {
  if (stopped_) return;
  watch_launchers();
  watch_enemies();
  watch_health();
  figures_.seconds += time().delta_time;
  settle();
}

void BattleStats::settle() {
  GameManager* gm = GameManager::instace.get();
  if (stopped_ || !gm || !battle_decided()) return;
  stopped_ = true;
  won_ = !gm->defeated();
  // The last moment's figures count: the frame's own look has not run when a panel asks.
  watch_launchers();
  watch_enemies();
  watch_health();
  // A custom battle is played for itself: nothing is stored.
  if (custom_battle()) return;
  outcome_ = records::store_battle(prefs(world()), gm->level(), figures_, won_, par_seconds);
}

void BattleStats::watch_enemies() {
  long long dealt = 0;
  for (Watched& w : watched_) {
    if (w.dead) continue;
    // A receiver destroyed between two looks died of the hit that took its last hit points.
    DamageManagerTank* r = w.receiver.get();
    int hp = r ? r->HP : 0;
    if (hp < w.last_hp) dealt += w.last_hp - std::max(hp, 0);
    w.last_hp = hp;
    if (hp <= 0) {
      w.dead = true;
      ++figures_.kills[static_cast<int>(w.kind)];
    }
  }
  if (dealt <= 0) return;
  figures_.damage_dealt += dealt;
  // One shot, one hit: what a shot hurt where it landed (the impact and its blast's splash, in
  // that frame or the next) is one hit, and there are never more hits than shots.
  const uint64_t frame = time().frame_count;
  const bool same_impact = last_damage_frame_ + 1 >= frame && last_damage_frame_ != 0;
  last_damage_frame_ = frame;
  if (!same_impact && figures_.hits < figures_.shots) ++figures_.hits;
}

void BattleStats::watch_health() {
  PlayerHealth* health = PlayerHealth::instance.get();
  if (!health) return;
  int now = health->CurrentHealth;
  if (last_health_ >= 0 && now < last_health_) figures_.damage_taken += last_health_ - now;
  if (last_health_ >= 0 && now > last_health_) ++figures_.health_boxes;
  last_health_ = now;
  Slider* bar = health->PlayerSlider.get();
  float max = bar && bar->max_value > 0 ? bar->max_value : 0;
  if (max > 0) figures_.lowest_health_share = std::min(figures_.lowest_health_share, std::max(now, 0) / max);
}

}  // namespace tf
