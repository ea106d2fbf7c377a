#pragma once
// GameManager: runs a battle from spawn to win. At start it places the chosen tank on the level's
// spawn point and fills the battle labels; each frame it consumes the kill signal (counting the
// kill and applying the level's kill table) and the health-box signal; its handlers pause,
// resume, restart, go home, go to the next level and run the win sequence.
#include <string>

#include "engine/core/class_statics.h"
#include "engine/scene/component.h"
#include "game/core/battle_state.h"

namespace tf {

class Label;
class SoundSource;

class GameManager : public Component {
  TF_COMPONENT(GameManager)
 public:
  Ref<SceneObject> gamePlayEnvf;
  Ref<SceneObject> cameraPWL;
  Array<Ref<SceneObject>> Levels;
  Array<Ref<SceneObject>> Spawnpoint;
  Array<Ref<SceneObject>> Players;
  Array<Ref<SceneObject>> PlayerImages;
  Array<Ref<SceneObject>> FlagImages;
  Ref<SceneObject> WinPanel;
  Ref<SceneObject> LoosePanel;
  Ref<SceneObject> PausePanel;
  Array<Ref<SceneObject>> EnemyObj;
  Array<Ref<SceneObject>> Healthbox;
  Array<Ref<SceneObject>> BaseEnemy;
  Ref<SceneObject> PlaySound;
  Ref<SoundSource> DieSound;
  Ref<SoundSource> NormalClick;
  Array<Ref<SceneObject>> Image1;
  Ref<Label> PlayerName;
  Array<Ref<Label>> KillCount;
  Array<Ref<Label>> KillPrice;
  Ref<Label> showlevelnumber;

  // The manager of the current battle.
  static inline Ref<GameManager> instace;
  // Kills counted in this battle.
  static inline int counterDM = 0;
  // Set by pausing, going home and defeat; read by the launchers' lock-on drawing (through
  // battle_state, which it names).
  static inline bool& PauseBool = battle_state::paused;

  // One row of the kill table: at `switch_count` kills BaseEnemy[deactivate] goes and
  // BaseEnemy[activate] comes; at `win_count` the win panel is scheduled.
  struct KillRow {
    int switch_count;
    int deactivate;
    int activate;
    int win_count;
    bool operator==(const KillRow&) const = default;
  };
  // The row of a stored level index, or nullptr for a level without one; in a custom battle, its
  // row with the battle's own switch and win counts.
  static const KillRow* kill_row(int level);
  // The custom battle's row, as kill_row last gave it.
  static inline KillRow customRow{};
  // BaseEnemy's length: the kill table names two bases for each of the eleven levels.
  static constexpr int kBaseSlotCount = 22;
  // EnemyObj's length: the health-box spots, entry i for stored level i, and one spare.
  static constexpr int kHealthBoxSpotCount = 12;

  // A battle ends once: the first of a win reaching its count and a defeat wins.
  bool win_pending() const { return win_pending_; }
  bool defeated() const { return defeated_; }
  // Player health asks before it runs the defeat; false once the battle is decided.
  bool try_defeat();
  // The level this battle plays (the stored one, moved into 0..10 at start-up).
  int level() const { return level_; }
  // The garage index of the player's tank (countingR, moved into 0..9 at start-up).
  int tank() const { return tank_; }

  void PauseFn();
  void pauseFnTime();
  void resumeFn();
  void HomesFn();
  void RestartFn();
  // The editor's play-test: back to the editor, with the edit as it was.
  void BackToEditor();
  void NextLevel();
  void WinPanelFn();
  void WinPanelFnTime();
  void Image1False();
  void PlaySoundFn();
  void NormalClickFn();
  void rateuslink(std::string url);
  void LevelsCompleted();
  void hidegameplayobjects();
  void showgameplayobjects();

  void on_first_frame() override;
  void on_frame() override;

 private:
  void count_kill();
  // The kill table's base switch: the first base goes (unless already destroyed), the second comes.
  void swap_bases(const KillRow& row);
  void drop_health_box();
  void set_gameplay_objects(bool active);
  int level_ = 0;
  int tank_ = 0;
  bool win_pending_ = false;
  bool defeated_ = false;
};

TF_CLASS_STATIC(Scene, GameManager::instace, {});
TF_CLASS_STATIC(Scene, GameManager::counterDM, 0);
TF_CLASS_STATIC(Scene, GameManager::customRow, GameManager::KillRow{});

}  // namespace tf
