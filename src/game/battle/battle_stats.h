#pragma once
// BattleStats: what the player did in one battle, kept as it happens: shots, hits, damage dealt
// and taken, kills by kind, health boxes taken, and the time from the hand-over to the win panel
// (or the defeat). It lives on the battle flow manager's object, so its first frame is the
// hand-over. It watches the enemies it was given at build time, the player's health bar and the
// player's launchers; a steady frame allocates nothing.
#include <array>
#include <cstdint>
#include <vector>

#include "engine/core/class_statics.h"
#include "engine/scene/component.h"

namespace tf {

class DamageManagerTank;
class WeaponLauncherTank;

// What an enemy was, for the kill tally.
enum class KillKind { Tank, Post, Soldier, Base, Aircraft };
inline constexpr int kKillKindCount = 5;
// The word for a kind on the panels and in the stored totals' keys: "tank", "post", ...
const char* kill_kind_name(KillKind kind);

// The figures of one battle.
struct BattleFigures {
  int shots = 0;
  int hits = 0;  // shots that hurt at least one enemy
  long long damage_dealt = 0;
  long long damage_taken = 0;
  std::array<int, kKillKindCount> kills{};
  int health_boxes = 0;
  double seconds = 0;
  // The lowest the health bar fell, as a share of its maximum (1 before any damage).
  float lowest_health_share = 1;

  int total_kills() const;
  // Hits per shot in percent, 0 with no shot.
  int accuracy_percent() const;
};

// What a finished battle changed in the level's records, for the win panel.
struct BattleOutcome {
  int stars = 0;  // earned by this battle; 0 for a loss
  bool new_best_time = false;
  bool new_best_accuracy = false;
  bool more_stars = false;
};

class BattleStats : public Component {
  TF_COMPONENT(BattleStats)
 public:
  // The stats of the current battle; empty outside one.
  static inline Ref<BattleStats> instance;

  // Counts `enemy` (a damage receiver) as `kind`. Call while building.
  void watch(SceneObject* enemy, KillKind kind);

  // The level's par in seconds (0: none); set while building.
  double par_seconds = 0;

  const BattleFigures& figures() const { return figures_; }
  // True once the battle is decided: the clock has stopped and the records are stored.
  bool stopped() const { return stopped_; }
  // Stops the clock and stores the battle once it is decided (a win panel up, or a defeat);
  // harmless before and after. The panels call it as they open, the stats' own frame otherwise.
  void settle();
  // What the battle changed in the records, once stopped.
  const BattleOutcome& outcome() const { return outcome_; }
  bool won() const { return won_; }

  void on_create() override;
  void on_first_frame() override;
  void on_frame() override;

 private:
  struct Watched {
    Ref<DamageManagerTank> receiver;
    KillKind kind = KillKind::Tank;
    int last_hp = 0;
    bool dead = false;
  };
  struct Launcher {
    Ref<WeaponLauncherTank> launcher;
    int last_shots = 0;
  };
  void watch_launchers();
  void watch_enemies();
  void watch_health();
  bool battle_decided() const;
  std::vector<Watched> watched_;
  std::vector<Launcher> launchers_;
  BattleFigures figures_;
  int last_health_ = -1;
  uint64_t last_damage_frame_ = 0;
  bool stopped_ = false;
  bool won_ = false;
  BattleOutcome outcome_;
};

TF_CLASS_STATIC(Scene, BattleStats::instance, {});

}  // namespace tf
