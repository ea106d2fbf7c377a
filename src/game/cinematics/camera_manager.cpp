/*
 * Plays a level's intro when the battle scene starts and then hands the scene over to the battle.
 * The first frame hides the controls, picks the stored level and starts its routine; Sequence runs
 * each step's action string, waits, and ends in HandOver, which carries out the level's hand-over
 * letters. Skip reaches the same HandOver early and stops the routines, and handed_over_ lets only
 * the first of the two act. Scene objects are fetched through element and single, which log a gap
 * and return null, so one missing object does not stop the rest of the intro.
 */
#include "game/cinematics/camera_manager.h"

#include <string>

#include "engine/audio/sound_source.h"
#include "engine/core/log.h"
#include "engine/input/input_module.h"
#include "engine/prefs/prefs.h"
#include "engine/render/animation_controller.h"
#include "engine/scene/world.h"
#include "engine/ui/button.h"
#include "game/ads/ad_calls.h"
#include "game/core/identifiers.h"
#include "game/core/stored_level.h"
#include "game/settings/key_bindings.h"

namespace tf {

// The # operator turns N into text that joins the strings around it, and ## pastes it into the
// member's name: N = 2 registers "Skip2Fn" for Skip2Fn and "Lev2GameManagerCameraFn" for its
// partner.
#define TF_LEVEL_HANDLERS(N)                                                        \
  t.handler("Skip" #N "Fn", &CameraManager::Skip##N##Fn);                           \
  t.handler("Lev" #N "GameManagerCameraFn", &CameraManager::Lev##N##GameManagerCameraFn);
// Expanded for levels 2 to 11 only. Level 1 keeps its bases and groups in single fields, which are
// registered by hand below.
#define TF_LEVEL_ARRAYS(N)                                                          \
  t.field("Lev" #N "EnemyBaseDummy", &CameraManager::Lev##N##EnemyBaseDummy);       \
  t.field("Lev" #N "EnemyBaseOriginal", &CameraManager::Lev##N##EnemyBaseOriginal); \
  t.field("Lev" #N "EnemyPar", &CameraManager::Lev##N##EnemyPar);

TF_COMPONENT_TYPE(CameraManager) {
  t.field("Lev1Fire", &CameraManager::Lev1Fire);
  t.field("Lev1Joystick", &CameraManager::Lev1Joystick);
  t.field("BlackoutImage", &CameraManager::BlackoutImage);
  t.field("NotTouchPanel", &CameraManager::NotTouchPanel);
  t.field("MiniMapHide", &CameraManager::MiniMapHide);
  t.field("HealthBarHide", &CameraManager::HealthBarHide);
  t.field("PauseBtnHide", &CameraManager::PauseBtnHide);
  t.field("Lev1Enemy1Par", &CameraManager::Lev1Enemy1Par);
  t.field("Lev1Enemy2Par", &CameraManager::Lev1Enemy2Par);
  t.field("Player1Dummy", &CameraManager::Player1Dummy);
  t.field("Player1Original", &CameraManager::Player1Original);
  t.field("EnemyBase1Dummy", &CameraManager::EnemyBase1Dummy);
  t.field("EnemyBase2Original", &CameraManager::EnemyBase2Original);
  t.field("Lev1Gamemanager", &CameraManager::Lev1Gamemanager);
  t.field("Girl", &CameraManager::Girl);
  t.field("Lev1CameraAnim", &CameraManager::Lev1CameraAnim);
  t.field("Lev2CameraAnim", &CameraManager::Lev2CameraAnim);
  t.field("Lev3CameraAnim", &CameraManager::Lev3CameraAnim);
  t.field("Lev4CameraAnim", &CameraManager::Lev4CameraAnim);
  t.field("Lev5CameraAnim", &CameraManager::Lev5CameraAnim);
  t.field("Lev6CameraAnim", &CameraManager::Lev6CameraAnim);
  t.field("Lev7CameraAnim", &CameraManager::Lev7CameraAnim);
  t.field("Lev8CameraAnim", &CameraManager::Lev8CameraAnim);
  t.field("Lev9CameraAnim", &CameraManager::Lev9CameraAnim);
  t.field("Lev10CameraAnim", &CameraManager::Lev10CameraAnim);
  t.field("Lev11CameraAnim", &CameraManager::Lev11CameraAnim);
  t.field("PanMovPanel", &CameraManager::PanMovPanel);
  TF_LEVEL_ARRAYS(2)
  TF_LEVEL_ARRAYS(3)
  TF_LEVEL_ARRAYS(4)
  TF_LEVEL_ARRAYS(5)
  TF_LEVEL_ARRAYS(6)
  TF_LEVEL_ARRAYS(7)
  TF_LEVEL_ARRAYS(8)
  TF_LEVEL_ARRAYS(9)
  TF_LEVEL_ARRAYS(10)
  TF_LEVEL_ARRAYS(11)
  t.field("SkipBtn", &CameraManager::SkipBtn);
  t.field("LevelsCM", &CameraManager::LevelsCM);
  t.field("InstructionPanel", &CameraManager::InstructionPanel);
  t.field("Lev1TankText", &CameraManager::Lev1TankText);
  t.field("Lev1ArmyText", &CameraManager::Lev1ArmyText);
  t.field("SkipBool", &CameraManager::SkipBool);
  t.field("SoundSkipBool", &CameraManager::SoundSkipBool);
  t.field("RadioChatter1", &CameraManager::RadioChatter1);
  t.field("RadioChatter2", &CameraManager::RadioChatter2);
  t.field("RadioChatter3", &CameraManager::RadioChatter3);
  t.field("Rojer", &CameraManager::Rojer);
  t.field("NormalClick1", &CameraManager::NormalClick1);
  t.field("skip_at_start", &CameraManager::skip_at_start);
  // The registered name leaves off the member's trailing underscore.
  t.field("handed_over", &CameraManager::handed_over_);
  TF_LEVEL_HANDLERS(1)
  TF_LEVEL_HANDLERS(2)
  TF_LEVEL_HANDLERS(3)
  TF_LEVEL_HANDLERS(4)
  TF_LEVEL_HANDLERS(5)
  TF_LEVEL_HANDLERS(6)
  TF_LEVEL_HANDLERS(7)
  TF_LEVEL_HANDLERS(8)
  TF_LEVEL_HANDLERS(9)
  TF_LEVEL_HANDLERS(10)
  TF_LEVEL_HANDLERS(11)
  t.handler("SkipbtnOffFn", &CameraManager::SkipbtnOffFn);
  // Some handlers are also scheduled by name through call_later, such as "SkipbtnOffFn" and
  // "RojerFn". The compiler cannot tie those strings to the methods, so a rename has to change the
  // registration and the call together.
  t.handler("GetLevels", &CameraManager::GetLevels);
  t.handler("RadioChatter2Fn", &CameraManager::RadioChatter2Fn);
  t.handler("RadioChatter3Fn", &CameraManager::RadioChatter3Fn);
  t.handler("RojerFn", &CameraManager::RojerFn);
  t.handler("NormalClick1Fn", &CameraManager::NormalClick1Fn);
  t.handler("BlackoutOnFn", &CameraManager::BlackoutOnFn);
  t.handler("BlackoutOffFn", &CameraManager::BlackoutOffFn);
  t.handler("text1OnFn", &CameraManager::text1OnFn);
  t.handler("text1OffFn", &CameraManager::text1OffFn);
  t.handler("text2OnFn", &CameraManager::text2OnFn);
  t.handler("text2OffFn", &CameraManager::text2OffFn);
}

#undef TF_LEVEL_HANDLERS
#undef TF_LEVEL_ARRAYS

using Objects = Array<Ref<SceneObject>>;

struct CameraManager::LevelFields {
  Objects CameraManager::*shots;
  Objects CameraManager::*dummy;   // nullptr for level 1, which has single fields
  Objects CameraManager::*real;
  Objects CameraManager::*groups;
};

#define TF_FIELDS(N)                                                                                 \
  {&CameraManager::Lev##N##CameraAnim, &CameraManager::Lev##N##EnemyBaseDummy,                      \
   &CameraManager::Lev##N##EnemyBaseOriginal, &CameraManager::Lev##N##EnemyPar}

// Takes the level number as shown, 1 to 11, and does not check it; callers pass a level that
// intro::level knows.
const CameraManager::LevelFields& CameraManager::fields(int n) {
  // Entry 0 is level 1. Too many rows would not compile, but a missing row at the end would
  // silently leave null member pointers.
  static const LevelFields kFields[intro::kLevels] = {
      {&CameraManager::Lev1CameraAnim, nullptr, nullptr, nullptr},
      TF_FIELDS(2), TF_FIELDS(3), TF_FIELDS(4), TF_FIELDS(5), TF_FIELDS(6),
      TF_FIELDS(7), TF_FIELDS(8), TF_FIELDS(9), TF_FIELDS(10), TF_FIELDS(11),
  };
  return kFields[n - 1];
}

#undef TF_FIELDS

namespace {

// Rebuilds the registered field name for log messages: 3 and "EnemyPar" give "Lev3EnemyPar".
std::string level_field(int n, const char* what) { return "Lev" + std::to_string(n) + what; }

}  // namespace

// ---------------------------------------------------------------- scene data, checked

SceneObject* CameraManager::element(Objects& list, long long i, std::string_view field) const {
  // An index past the end and an empty slot are treated alike: one log line, then a null that set
  // ignores.
  if (list.has(i) && list[i]) return list[i].get();
  log_error("CameraManager: ", field, "[", i, "] is missing on ", object().path(), "; skipped");
  return nullptr;
}

SceneObject* CameraManager::single(const Ref<SceneObject>& ref, std::string_view field) const {
  if (ref) return ref.get();
  log_error("CameraManager: ", field, " is missing on ", object().path(), "; skipped");
  return nullptr;
}

void CameraManager::set(SceneObject* o, bool on) const {
  // Null is an expected argument here, because element and single have already logged what was
  // missing.
  if (o) o->set_active(on);
}

// ---------------------------------------------------------------- start-up and each frame

void CameraManager::on_first_frame() {
  // True means the chatter may sound. Skip clears it, and on_frame then disables the three
  // sources.
  SoundSkipBool = true;
  for (auto* chatter : {&RadioChatter1, &RadioChatter2, &RadioChatter3})
    if (*chatter) (*chatter)->set_enabled(true);
  if (RadioChatter1) RadioChatter1->play();
  call_later("RadioChatter2Fn", 6);
  call_later("RadioChatter3Fn", 11);
  // All skip buttons go off first, so that only the stored level's button can be showing
  // afterwards.
  for (long long i = 0; i < static_cast<long long>(SkipBtn.size()); ++i) set(element(SkipBtn, i, "SkipBtn"), false);
  // Hiding the button after 30 seconds also ends skipping by key, since on_frame acts only while a
  // button is visible.
  call_later("SkipbtnOffFn", 30);
  // The controllers of the battle controls stay disabled until the hand-over letter 'H' enables
  // them again.
  set_controllers(false);
  set(single(NotTouchPanel, "NotTouchPanel"), true);
  set(single(Lev1Gamemanager, "Lev1Gamemanager"), false);
  set(single(BlackoutImage, "BlackoutImage"), false);
  stored_level_ = stored_level(prefs(world()));
  // The stored level counts from 0 and the intro levels from 1, so stored level 0 plays intro 1
  // and stored level 10 plays intro 11.
  bool known = intro::level(stored_level_ + 1) != nullptr;
  if (known) {
    set(element(SkipBtn, stored_level_, "SkipBtn"), true);
    running_ = true;
    start_routine(start_sequence(stored_level_ + 1));
  }
  GetLevels();
  world().set_time_scale(1);
  ads::ShowBanner(AdPosition::TopLeft);
  ads::HideRectBanner();
  if (!known) {
    // No intro knows this level, so none would ever hand the battle over: the player would sit
    // behind the touch panel for good. Back to the menu, where a level can be chosen.
    log_warning("CameraManager: stored level ", stored_level_, " is outside 0..10; back to the main menu");
    world().set_time_scale(1);
    world().load_scene(scenes::kMainMenuIndex);
    return;
  }
  // This has to come last: Skip stops the routine started above and hides the button shown there.
  // Run any earlier, it would have both switched on again after it.
  if (skip_at_start) Skip(stored_level_ + 1);
}

void CameraManager::on_frame() {
  if (!SoundSkipBool) {
    for (auto* chatter : {&RadioChatter1, &RadioChatter2, &RadioChatter3})
      if (*chatter) (*chatter)->set_enabled(false);
  }
  // The skip keys work while the intro runs, as the button does.
  if (intro_running() && skip_key_pressed()) {
    // No visible button means no skip, so the keys do nothing once the button has been hidden by
    // its timer or by an earlier skip.
    if (SceneObject* button = visible_skip_button()) {
      // Clicking the button runs whatever the scene attached to it, so key and touch behave the
      // same; Skip is called directly only when the object has no Button.
      if (auto* b = button->get_component<Button>()) b->click();
      else Skip(stored_level_ + 1);
    }
  }
}

bool CameraManager::skip_key_pressed() const {
  InputModule* input = InputModule::of(world());
  if (!input) return false;
  // The SkipIntro keys (Space, Return), and the Pause keys, which have nothing else to do here.
  using settings::Action;
  if (settings::pressed(world(), *input, Action::SkipIntro) || settings::pressed(world(), *input, Action::Pause))
    return true;
  // A gamepad's A is "Fire1"; so is Ctrl, which fires in battle and must not skip.
  bool ctrl = input->key("left ctrl") || input->key("right ctrl");
  // A Ctrl press raises "Fire1" too, but ctrl is then true and the result is false. Holding Ctrl
  // therefore also blocks the gamepad's A.
  return input->button_down("Fire1") && !ctrl;
}

SceneObject* CameraManager::visible_skip_button() const {
  if (!SkipBtn.has(stored_level_)) return nullptr;
  SceneObject* b = SkipBtn[stored_level_].get();
  // Visibility is tested through the whole hierarchy: a button that is itself on but sits under a
  // hidden parent does not count.
  return b && b->active_in_hierarchy() ? b : nullptr;
}

// ---------------------------------------------------------------- the sequence

Routine CameraManager::start_sequence(int n) {
  switch (n) {
    case 1: return Lev1MainCameraFn();
    case 2: return Lev2MainCameraFn();
    case 3: return Lev3MainCameraFn();
    case 4: return Lev4MainCameraFn();
    case 5: return Lev5MainCameraFn();
    case 6: return Lev6MainCameraFn();
    case 7: return Lev7MainCameraFn();
    case 8: return Lev8MainCameraFn();
    case 9: return Lev9MainCameraFn();
    case 10: return Lev10MainCameraFn();
    // The default stands for level 11. The caller has already turned away unknown levels, so no
    // other number arrives here.
    default: return Lev11MainCameraFn();
  }
}

Routine CameraManager::Sequence(int n) {
  // Dereferenced without a check, so n must be a level that intro::level knows.
  const intro::Level& level = *intro::level(n);
  for (int s = 0; s < level.step_count; ++s) {
    run_actions(n, level.steps[s].actions);
    // The wait follows the step's actions, so the last step also gets its full time before the
    // hand-over.
    co_await wait_seconds(level.steps[s].wait);
  }
  HandOver(n);
}

// Reads a step's actions as words separated by spaces. For "+2 B" the first word ends at 2 and
// shows shot 2; reading resumes at 3, where no further space is found, so the end becomes 4 and
// "B" is the last word.
void CameraManager::run_actions(int n, std::string_view actions) {
  const intro::Level& level = *intro::level(n);
  size_t at = 0;
  while (at < actions.size()) {
    size_t end = actions.find(' ', at);
    if (end == std::string_view::npos) end = actions.size();
    std::string_view op = actions.substr(at, end - at);
    at = end + 1;
    // Two spaces in a row, or one at the start, give an empty word; op[0] below needs at least one
    // character.
    if (op.empty()) continue;
    if (op[0] == '+' || op[0] == '-') {
      // The text after the sign must start with a number, because std::stoi throws otherwise.
      // Shots count from 0, so "-0" hides the first one.
      set_shot(n, std::stoi(std::string(op.substr(1))), op[0] == '+');
      continue;
    }
    // Only the first letter of a word decides; anything after it is ignored.
    switch (op[0]) {
      case 'B': BlackoutOnFn(); break;
      case 'b': BlackoutOffFn(); break;
      case 'T': text1OnFn(); break;
      case 't': text1OffFn(); break;
      // The image ends up on. Switching it off first means it is turned on afresh even when it was
      // already showing.
      case 'P': BlackoutOffFn(); BlackoutOnFn(); break;
      case 'S': text1OffFn(); text2OnFn(); break;
      case 'G':
        set_groups(n, level.groups_on, true);
        set_bases(n, true);
        break;
      case 'M': set_panmov(1); break;
      // An unknown word costs only its own action: the rest of the step still runs.
      default: log_error("CameraManager: unknown intro action '", op, "'"); break;
    }
  }
}

void CameraManager::set_shot(int n, int shot, bool on) {
  Objects& shots = this->*fields(n).shots;
  set(element(shots, shot, level_field(n, "CameraAnim")), on);
}

void CameraManager::set_groups(int n, int count, bool on) {
  // Level 1 has exactly two groups in fields of their own, so count is not used for it.
  if (n == 1) {
    set(single(Lev1Enemy1Par, "Lev1Enemy1Par"), on);
    set(single(Lev1Enemy2Par, "Lev1Enemy2Par"), on);
    return;
  }
  Objects& groups = this->*fields(n).groups;
  std::string name = level_field(n, "EnemyPar");
  // Takes the first count entries. The intro passes groups_on and the hand-over groups_off, so a
  // level can hide fewer groups than it showed.
  for (int i = 0; i < count; ++i) set(element(groups, i, name), on);
}

// Keeps one of the two bases showing: the dummy during the intro, the real one for the battle.
// Levels above 1 use entry 0 of their arrays.
void CameraManager::set_bases(int n, bool intro) {
  SceneObject* dummy = n == 1 ? single(EnemyBase1Dummy, "EnemyBase1Dummy")
                              : element(this->*fields(n).dummy, 0, level_field(n, "EnemyBaseDummy"));
  SceneObject* real = n == 1 ? single(EnemyBase2Original, "EnemyBase2Original")
                             : element(this->*fields(n).real, 0, level_field(n, "EnemyBaseOriginal"));
  if (intro) {
    set(dummy, true);
    set(real, false);
  } else {
    set(dummy, false);
    set(real, true);
  }
}

void CameraManager::set_panmov(int value) {
  for (long long i = 0; i < 2; ++i) {
    SceneObject* panel = element(PanMovPanel, i, "PanMovPanel");
    auto* anim = panel ? panel->get_component<AnimationController>() : nullptr;
    // The intro action 'M' sends 1 and the hand-over letter 'A' sends 2. Both panels get the same
    // value, so they change together.
    if (anim) anim->SetInteger("panmov", value);
    else if (panel) log_error("CameraManager: PanMovPanel[", i, "] has no animation controller; skipped");
  }
}

void CameraManager::set_controllers(bool on) {
  // Pairs each control with its field name for the log. The table holds pointers, so the
  // references themselves are not copied.
  const std::pair<const Ref<SceneObject>*, const char*> hud[] = {{&Lev1Joystick, "Lev1Joystick"},
                                                                 {&Lev1Fire, "Lev1Fire"},
                                                                 {&MiniMapHide, "MiniMapHide"},
                                                                 {&HealthBarHide, "HealthBarHide"},
                                                                 {&PauseBtnHide, "PauseBtnHide"}};
  for (const auto& [ref, name] : hud) {
    SceneObject* o = single(*ref, name);
    auto* anim = o ? o->get_component<AnimationController>() : nullptr;
    // Only the animation controller is switched; the object keeps its own active state.
    if (anim) anim->set_enabled(on);
    else if (o) log_error("CameraManager: ", name, " has no animation controller; skipped");
  }
}

// ---------------------------------------------------------------- hand-over and skip

void CameraManager::HandOver(int n) {
  const intro::Level* level = intro::level(n);
  // Once a battle: a second hand-over would bring back a base the kill table already swapped.
  if (!level || handed_over_) return;
  // Set before the actions run, so a further call finds it set and leaves the battle alone.
  handed_over_ = true;
  // The level's string decides both which actions run and in what order, with no wait between
  // them. A letter left out is simply not done for that level.
  for (char action : level->handover) handover_action(n, *level, action);
}

void CameraManager::handover_action(int n, const intro::Level& level, char action) {
  switch (action) {
    case 'R': call_later("RojerFn", 0); break;
    case 'A': set_panmov(2); break;
    case 'X':
      set(element(PanMovPanel, 0, "PanMovPanel"), false);
      set(element(PanMovPanel, 1, "PanMovPanel"), false);
      break;
    // Clears the intro's overlay: both captions and the Girl object go, and the last call leaves
    // the blackout image off.
    case 'B':
      BlackoutOffFn();
      BlackoutOnFn();
      text2OffFn();
      // A skip before the swap would leave the first caption over the battle.
      text1OffFn();
      set(single(Girl, "Girl"), false);
      BlackoutOffFn();
      break;
    // This object was switched off on the first frame whatever the level. A hand-over string
    // without 'G' would leave it off.
    case 'G': set(single(Lev1Gamemanager, "Lev1Gamemanager"), true); break;
    // Enough after a full intro if last_shot is the only one still on; Skip has already hidden
    // every shot by the time it gets here.
    case 'C': set_shot(n, level.last_shot, false); break;
    case 'H': set_controllers(true); break;
    // Lifts the panel that on_first_frame put up.
    case 'T': set(single(NotTouchPanel, "NotTouchPanel"), false); break;
    case 'E': set_groups(n, level.groups_off, false); break;
    case 'D': set_bases(n, false); break;
    default: log_error("CameraManager: unknown hand-over action '", action, "'"); break;
  }
}

void CameraManager::Skip(int n) {
  const intro::Level* level = intro::level(n);
  // A skip handler works only for its own level: with stored level 2, Skip3Fn goes on and the
  // others return here.
  if (!level || stored_level(prefs(world())) != n - 1) return;
  // A skip can fall in the middle of any step, so all the level's shots are hidden and not just
  // the last.
  for (int i = 0; i < level->shots; ++i) set_shot(n, i, false);
  HandOver(n);
  // Left running, the sequence would go on switching shots, captions and groups over the battle
  // that has just begun.
  stop_all_routines();
  set(element(SkipBtn, n - 1, "SkipBtn"), false);
  // on_frame sees this on its next run and disables the chatter, including the lines still waiting
  // for their time.
  SoundSkipBool = false;
  ads::HideBanner();
  ads::ShowBanner(AdPosition::TopLeft);
}

// ---------------------------------------------------------------- small handlers

void CameraManager::SkipbtnOffFn() {
  for (long long i = 0; i < static_cast<long long>(SkipBtn.size()); ++i) set(element(SkipBtn, i, "SkipBtn"), false);
}

void CameraManager::GetLevels() {
  // Reads the store again instead of using stored_level_. With a level outside the list no entry
  // matches, and all of them go off.
  int current = stored_level(prefs(world()));
  for (long long i = 0; i < static_cast<long long>(LevelsCM.size()); ++i)
    set(element(LevelsCM, i, "LevelsCM"), i == current);
}

void CameraManager::RadioChatter2Fn() {
  // The enabled test is what silences a pending line after a skip: skipped at 3 seconds, the
  // source is disabled by the time this call comes at 6.
  if (RadioChatter2 && RadioChatter2->enabled()) RadioChatter2->play();
}
void CameraManager::RadioChatter3Fn() {
  if (RadioChatter3 && RadioChatter3->enabled()) RadioChatter3->play();
}
void CameraManager::RojerFn() {
  // A missing sound is passed over without a log line, unlike the scene objects fetched through
  // single.
  if (Rojer) Rojer->play();
}
void CameraManager::NormalClick1Fn() {
  if (NormalClick1) NormalClick1->play();
}
void CameraManager::BlackoutOnFn() { set(single(BlackoutImage, "BlackoutImage"), true); }
void CameraManager::BlackoutOffFn() { set(single(BlackoutImage, "BlackoutImage"), false); }
// The two captions serve whichever level is playing, although their fields carry Lev1 in the name:
// run_actions shows this one with 'T' and changes to the other with 'S'.
void CameraManager::text1OnFn() { set(single(Lev1TankText, "Lev1TankText"), true); }
void CameraManager::text1OffFn() { set(single(Lev1TankText, "Lev1TankText"), false); }
void CameraManager::text2OnFn() { set(single(Lev1ArmyText, "Lev1ArmyText"), true); }
void CameraManager::text2OffFn() { set(single(Lev1ArmyText, "Lev1ArmyText"), false); }

}  // namespace tf
