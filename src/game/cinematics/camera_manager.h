#pragma once
// CameraManager: the level intro. At start it hides the battle's controls behind a panel that
// takes every touch, starts the radio chatter, shows the level's skip button and runs the level's
// camera sequence (shots, black flashes, two captions). At its end, or on skip, it hands the
// battle over: the battle flow manager's object comes on, the controls slide in, the touch panel
// goes, the intro enemy groups go and the dummy base makes way for the real one.
#include <string_view>

#include "engine/scene/component.h"
#include "game/cinematics/intro_table.h"

namespace tf {

class SoundSource;

// The three wrappers of one level: its sequence routine, hand-over and skip handler.
#define TF_LEVEL_INTRO(N)                                     \
  void Skip##N##Fn() { Skip(N); }                             \
  void Lev##N##GameManagerCameraFn() { HandOver(N); }         \
                                                              \
 private:                                                     \
  Routine Lev##N##MainCameraFn() { return Sequence(N); }      \
                                                              \
 public:

class CameraManager : public Component {
  TF_COMPONENT(CameraManager)
 public:
  Ref<SceneObject> Lev1Fire;
  Ref<SceneObject> Lev1Joystick;
  Ref<SceneObject> BlackoutImage;
  Ref<SceneObject> NotTouchPanel;
  Ref<SceneObject> MiniMapHide;
  Ref<SceneObject> HealthBarHide;
  Ref<SceneObject> PauseBtnHide;
  Ref<SceneObject> Lev1Enemy1Par, Lev1Enemy2Par;
  Ref<SceneObject> Player1Dummy, Player1Original;  // kept for the scene's layout; unused
  Ref<SceneObject> EnemyBase1Dummy;
  Ref<SceneObject> EnemyBase2Original;
  Ref<SceneObject> Lev1Gamemanager;
  Ref<SceneObject> Girl;
  Array<Ref<SceneObject>> Lev1CameraAnim, Lev2CameraAnim, Lev3CameraAnim, Lev4CameraAnim, Lev5CameraAnim,
      Lev6CameraAnim, Lev7CameraAnim, Lev8CameraAnim, Lev9CameraAnim, Lev10CameraAnim, Lev11CameraAnim;
  Array<Ref<SceneObject>> PanMovPanel;
  Array<Ref<SceneObject>> Lev2EnemyBaseDummy, Lev2EnemyBaseOriginal, Lev2EnemyPar;
  Array<Ref<SceneObject>> Lev3EnemyBaseDummy, Lev3EnemyBaseOriginal, Lev3EnemyPar;
  Array<Ref<SceneObject>> Lev4EnemyBaseDummy, Lev4EnemyBaseOriginal, Lev4EnemyPar;
  Array<Ref<SceneObject>> Lev5EnemyBaseDummy, Lev5EnemyBaseOriginal, Lev5EnemyPar;
  Array<Ref<SceneObject>> Lev6EnemyBaseDummy, Lev6EnemyBaseOriginal, Lev6EnemyPar;
  Array<Ref<SceneObject>> Lev7EnemyBaseDummy, Lev7EnemyBaseOriginal, Lev7EnemyPar;
  Array<Ref<SceneObject>> Lev8EnemyBaseDummy, Lev8EnemyBaseOriginal, Lev8EnemyPar;
  Array<Ref<SceneObject>> Lev9EnemyBaseDummy, Lev9EnemyBaseOriginal, Lev9EnemyPar;
  Array<Ref<SceneObject>> Lev10EnemyBaseDummy, Lev10EnemyBaseOriginal, Lev10EnemyPar;
  Array<Ref<SceneObject>> Lev11EnemyBaseDummy, Lev11EnemyBaseOriginal, Lev11EnemyPar;
  Array<Ref<SceneObject>> SkipBtn;
  Array<Ref<SceneObject>> LevelsCM;
  Ref<SceneObject> InstructionPanel;  // unused
  Ref<SceneObject> Lev1TankText;
  Ref<SceneObject> Lev1ArmyText;
  bool SkipBool = false;  // unused
  bool SoundSkipBool = true;
  Ref<SoundSource> RadioChatter1, RadioChatter2, RadioChatter3;
  Ref<SoundSource> Rojer;
  Ref<SoundSource> NormalClick1;
  // Skip the intro as soon as it starts (scripts and tests that want the battle at once).
  bool skip_at_start = false;

  TF_LEVEL_INTRO(1)
  TF_LEVEL_INTRO(2)
  TF_LEVEL_INTRO(3)
  TF_LEVEL_INTRO(4)
  TF_LEVEL_INTRO(5)
  TF_LEVEL_INTRO(6)
  TF_LEVEL_INTRO(7)
  TF_LEVEL_INTRO(8)
  TF_LEVEL_INTRO(9)
  TF_LEVEL_INTRO(10)
  TF_LEVEL_INTRO(11)

  void SkipbtnOffFn();
  void GetLevels();
  void RadioChatter2Fn();
  void RadioChatter3Fn();
  void RojerFn();
  void NormalClick1Fn();
  void BlackoutOnFn();
  void BlackoutOffFn();
  void text1OnFn();
  void text1OffFn();
  void text2OnFn();
  void text2OffFn();

  // True once the battle has been handed over (it happens once a battle).
  bool handed_over() const { return handed_over_; }
  // True from start-up until the hand-over, when a sequence runs.
  bool intro_running() const { return running_ && !handed_over_; }
  // The skip button the intro shows, or nullptr when none is up.
  SceneObject* visible_skip_button() const;

  void on_first_frame() override;
  void on_frame() override;

 private:
  // What a level's fields are, by level number.
  struct LevelFields;
  static const LevelFields& fields(int n);

  Routine Sequence(int n);
  Routine start_sequence(int n);
  void HandOver(int n);
  void Skip(int n);
  void run_actions(int n, std::string_view actions);
  void handover_action(int n, const intro::Level& level, char action);
  void set_shot(int n, int shot, bool on);
  void set_groups(int n, int count, bool on);
  void set_bases(int n, bool intro);
  void set_panmov(int value);
  void set_controllers(bool on);
  bool skip_key_pressed() const;

  // The element, or nullptr after one error line naming the field: a gap in the scene's data
  // skips that element and nothing else.
  SceneObject* element(Array<Ref<SceneObject>>& list, long long i, std::string_view field) const;
  SceneObject* single(const Ref<SceneObject>& ref, std::string_view field) const;
  void set(SceneObject* o, bool on) const;

  bool handed_over_ = false;
  bool running_ = false;
  int stored_level_ = -1;
};

#undef TF_LEVEL_INTRO

}  // namespace tf
