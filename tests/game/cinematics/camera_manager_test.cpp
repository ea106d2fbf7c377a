#include "game/cinematics/camera_manager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/engine_world.h"
#include "engine/audio/sound_source.h"
#include "engine/prefs/prefs.h"
#include "engine/render/animation_controller.h"
#include "game/core/identifiers.h"

namespace tf::testing {

namespace {

std::vector<std::string> g_events;

// Writes "name+" / "name-" as its object comes and goes.
class IntroProbe : public Component {
  TF_COMPONENT(IntroProbe)
 public:
  void on_activate() override { g_events.push_back(object().name() + "+"); }
  void on_deactivate() override { g_events.push_back(object().name() + "-"); }
};

}  // namespace

TF_COMPONENT_TYPE(IntroProbe) {}

namespace {

using Objects = Array<Ref<SceneObject>>;

// A controller with every field filled by plain objects; the level's own arrays hold K shots,
// enough groups, one dummy and one real base.
class Intro : public EngineWorld {
 protected:
  Intro() : EngineWorld(modules::Render | modules::Audio | modules::Input) {}

  SceneObject* obj(const std::string& name, bool active = true) {
    SceneObject* o = world->create_object(name);
    o->add_component<IntroProbe>();
    o->set_active(active);
    return o;
  }
  SoundSource* source(const std::string& name, const char* clip) {
    auto* s = obj(name)->add_component<SoundSource>();
    s->clip = find_audio_clip(clip);
    return s;
  }

  void build(int level_index, int skip_gap_shot = -1) {
    g_events.clear();
    prefs(*world).set_int(keys::CurrentLevels, level_index);
    SceneObject* o = world->create_object("CameraManager");
    cm = o->add_component<CameraManager>();
    for (auto* f : {&cm->Lev1Fire, &cm->Lev1Joystick, &cm->MiniMapHide, &cm->HealthBarHide, &cm->PauseBtnHide}) {
      SceneObject* h = obj("Hud");
      h->add_component<AnimationController>();
      *f = h;
    }
    cm->BlackoutImage = obj("Blackout");
    cm->NotTouchPanel = obj("NotTouch", false);
    cm->Lev1Gamemanager = obj("GM");
    cm->Girl = obj("Girl");
    cm->Lev1TankText = obj("Text1", false);
    cm->Lev1ArmyText = obj("Text2", false);
    for (int i = 0; i < 2; ++i) {
      SceneObject* p = obj("Pan" + std::to_string(i));
      p->add_component<AnimationController>();
      cm->PanMovPanel.push_back(Ref<SceneObject>(p));
    }
    for (int i = 0; i < 11; ++i) {
      cm->SkipBtn.push_back(Ref<SceneObject>(obj("Skip" + std::to_string(i))));
      cm->LevelsCM.push_back(Ref<SceneObject>(obj("Root" + std::to_string(i))));
    }
    int n = level_index + 1;
    const intro::Level* L = intro::level(n);
    Objects* shot_arrays[] = {&cm->Lev1CameraAnim, &cm->Lev2CameraAnim, &cm->Lev3CameraAnim, &cm->Lev4CameraAnim,
                              &cm->Lev5CameraAnim, &cm->Lev6CameraAnim, &cm->Lev7CameraAnim, &cm->Lev8CameraAnim,
                              &cm->Lev9CameraAnim, &cm->Lev10CameraAnim, &cm->Lev11CameraAnim};
    if (!L) return;
    for (int i = 0; i < L->shots; ++i) {
      SceneObject* s = i == skip_gap_shot ? nullptr : obj("Shot" + std::to_string(i), false);
      shots.push_back(s);
      shot_arrays[level_index]->push_back(Ref<SceneObject>(s));
    }
    dummy = obj("Dummy", false);
    real = obj("Real");
    if (n == 1) {
      cm->Lev1Enemy1Par = obj("Group0", false);
      cm->Lev1Enemy2Par = obj("Group1", false);
      cm->EnemyBase1Dummy = dummy;
      cm->EnemyBase2Original = real;
    } else {
      struct Three { Objects *d, *r, *p; };
      Three three[] = {{}, {&cm->Lev2EnemyBaseDummy, &cm->Lev2EnemyBaseOriginal, &cm->Lev2EnemyPar},
                       {&cm->Lev3EnemyBaseDummy, &cm->Lev3EnemyBaseOriginal, &cm->Lev3EnemyPar},
                       {&cm->Lev4EnemyBaseDummy, &cm->Lev4EnemyBaseOriginal, &cm->Lev4EnemyPar},
                       {&cm->Lev5EnemyBaseDummy, &cm->Lev5EnemyBaseOriginal, &cm->Lev5EnemyPar},
                       {&cm->Lev6EnemyBaseDummy, &cm->Lev6EnemyBaseOriginal, &cm->Lev6EnemyPar},
                       {&cm->Lev7EnemyBaseDummy, &cm->Lev7EnemyBaseOriginal, &cm->Lev7EnemyPar},
                       {&cm->Lev8EnemyBaseDummy, &cm->Lev8EnemyBaseOriginal, &cm->Lev8EnemyPar},
                       {&cm->Lev9EnemyBaseDummy, &cm->Lev9EnemyBaseOriginal, &cm->Lev9EnemyPar},
                       {&cm->Lev10EnemyBaseDummy, &cm->Lev10EnemyBaseOriginal, &cm->Lev10EnemyPar},
                       {&cm->Lev11EnemyBaseDummy, &cm->Lev11EnemyBaseOriginal, &cm->Lev11EnemyPar}};
      three[level_index].d->push_back(Ref<SceneObject>(dummy));
      three[level_index].r->push_back(Ref<SceneObject>(real));
      for (int i = 0; i < 4; ++i) three[level_index].p->push_back(Ref<SceneObject>(obj("Group" + std::to_string(i), false)));
    }
    cm->RadioChatter1 = source("Chatter1", "radio_chatter");
    cm->RadioChatter2 = source("Chatter2", "radio_chatter");
    cm->RadioChatter3 = source("Chatter3", "radio_chatter");
    cm->Rojer = source("Rojer", "radio_roger");
    cm->NormalClick1 = source("Click", "intro_click");
    g_events.clear();
  }

  // The one shot on, or -1 (none) / -2 (several).
  int shot_on() const {
    int on = -1;
    for (size_t i = 0; i < shots.size(); ++i)
      if (shots[i] && shots[i]->active_self()) on = on == -1 ? static_cast<int>(i) : -2;
    return on;
  }
  // Steps to `t` seconds after start-up (start-up runs in the first frame).
  void step_to(double t) {
    if (!started_) {
      step();
      started_ = true;
      start_ = world->time().time;
    }
    while (world->time().time - start_ < t - 1e-9) step();
  }
  int count(const std::string& event) const {
    int c = 0;
    for (const auto& e : g_events) c += e == event;
    return c;
  }

  CameraManager* cm = nullptr;
  std::vector<SceneObject*> shots;
  SceneObject* dummy = nullptr;
  SceneObject* real = nullptr;
  bool started_ = false;
  double start_ = 0;
};

struct Timing {
  int level;                      // stored index
  std::vector<double> starts;     // when each shown shot comes on
  std::vector<int> shown;         // which shot it is
  double length;
  double swap;                    // caption 2 replaces caption 1
  int blackouts;                  // times the black image comes on before the hand-over
};

class IntroTiming : public Intro, public ::testing::WithParamInterface<Timing> {};

// Shots on and off at the table's times, the captions, the black flashes and the hand-over at
// the level's length.
TEST_P(IntroTiming, FollowsTheLevelsSequence) {
  const Timing& T = GetParam();
  build(T.level);
  step_to(0.05);
  EXPECT_FALSE(cm->Lev1Gamemanager->active_self());
  EXPECT_TRUE(cm->NotTouchPanel->active_self());
  EXPECT_TRUE(dummy->active_self());
  EXPECT_FALSE(real->active_self());
  EXPECT_FALSE(cm->BlackoutImage->active_self());
  for (size_t i = 0; i < T.shown.size(); ++i) {
    double end = i + 1 < T.starts.size() ? T.starts[i + 1] : T.length;
    step_to((T.starts[i] + end) / 2);
    EXPECT_EQ(shot_on(), T.shown[i]) << "at " << (T.starts[i] + end) / 2 << " s";
    EXPECT_EQ(cm->BlackoutImage->active_self(), i > 0);
    // Caption 1 from step 1 to the swap, caption 2 from then on.
    bool swapped = (T.starts[i] + end) / 2 > T.swap;
    EXPECT_EQ(cm->Lev1TankText->active_self(), i > 0 && !swapped) << i;
    EXPECT_EQ(cm->Lev1ArmyText->active_self(), swapped) << i;
  }
  step_to(T.length - 0.05);
  EXPECT_FALSE(cm->handed_over());
  EXPECT_EQ(count("Blackout+"), T.blackouts);
  step_to(T.length + 0.05);
  EXPECT_TRUE(cm->handed_over());
  EXPECT_TRUE(cm->Lev1Gamemanager->active_self());
  EXPECT_EQ(shot_on(), -1);
  EXPECT_FALSE(cm->BlackoutImage->active_self());
  EXPECT_FALSE(cm->Lev1ArmyText->active_self());
  EXPECT_FALSE(dummy->active_self());
  EXPECT_TRUE(real->active_self());
  EXPECT_FALSE(cm->NotTouchPanel->active_self());
  for (auto* f : {&cm->Lev1Fire, &cm->Lev1Joystick, &cm->MiniMapHide, &cm->HealthBarHide, &cm->PauseBtnHide})
    EXPECT_TRUE((*f)->get_component<AnimationController>()->enabled());
  EXPECT_EQ(cm->PanMovPanel[0]->get_component<AnimationController>()->get_integer("panmov"), 2);
  EXPECT_EQ(log_count(LogLevel::Error), 0u);
}

const std::vector<double> kEarly = {0, 5, 9, 12.5, 16}, kLate = {0, 6.5, 10.5, 14, 17.5, 21};
INSTANTIATE_TEST_SUITE_P(
    Levels, IntroTiming,
    ::testing::Values(Timing{0, {0, 5, 9, 12.5}, {3, 0, 1, 2}, 21.5, 12.5, 3},
                      Timing{1, {0, 5, 9, 12.5}, {0, 1, 2, 3}, 21.5, 12.5, 3},
                      Timing{2, kEarly, {0, 1, 2, 3, 4}, 25, 16, 4},
                      // Level 4 never shows shot 3.
                      Timing{3, kEarly, {0, 1, 2, 4, 5}, 25, 16, 4},
                      Timing{4, {0, 6.5, 10.5, 14, 17.5}, {0, 1, 2, 3, 4}, 26.5, 17.5, 4},
                      Timing{5, kLate, {0, 1, 2, 3, 4, 5}, 30, 17.5, 5},
                      Timing{6, kLate, {0, 1, 2, 3, 4, 5}, 30, 21, 5},
                      Timing{10, kLate, {0, 1, 2, 3, 4, 5}, 30, 21, 5}),
    [](const auto& info) { return "Level" + std::to_string(info.param.level + 1); });

// The radio chatter at 0, 6 and 11 s; the skip button goes at 30 s even after an early end.
TEST_F(Intro, ChatterAndTheSkipButtonWindow) {
  build(0);
  step_to(0.1);
  EXPECT_TRUE(cm->RadioChatter1->is_playing());
  step_to(5.9);
  EXPECT_FALSE(cm->RadioChatter2->is_playing());
  step_to(6.1);
  EXPECT_TRUE(cm->RadioChatter2->is_playing());
  step_to(10.9);
  EXPECT_FALSE(cm->RadioChatter3->is_playing());
  step_to(11.1);
  EXPECT_TRUE(cm->RadioChatter3->is_playing());
  EXPECT_TRUE(cm->SkipBtn[0]->active_self());
  for (int i = 1; i < 11; ++i) EXPECT_FALSE(cm->SkipBtn[i]->active_self());
  step_to(29.9);
  EXPECT_TRUE(cm->handed_over());
  EXPECT_TRUE(cm->SkipBtn[0]->active_self());
  step_to(30.1);
  EXPECT_FALSE(cm->SkipBtn[0]->active_self());
}

struct Order {
  int level;
  std::vector<std::string> events;  // the observable hand-over actions, in order
};
class HandOverOrder : public Intro, public ::testing::WithParamInterface<Order> {};

TEST_P(HandOverOrder, RunsTheLevelsActionsInOrder) {
  const Order& O = GetParam();
  build(O.level);
  step_to(intro::length(*intro::level(O.level + 1)) - 0.05);
  g_events.clear();
  step_to(intro::length(*intro::level(O.level + 1)) + 0.05);
  std::vector<std::string> seen;
  for (const auto& e : g_events)
    for (const auto& want : O.events)
      if (e == want && std::find(seen.begin(), seen.end(), e) == seen.end()) seen.push_back(e);
  EXPECT_EQ(seen, O.events);
}

// X: panels off, B: Girl off, G: manager on, C: last shot off, T: touch panel off,
// E: groups off, D: dummy off then real on.
INSTANTIATE_TEST_SUITE_P(
    Levels, HandOverOrder,
    ::testing::Values(Order{0, {"Girl-", "Pan0-", "GM+", "Shot2-", "NotTouch-", "Group0-", "Dummy-", "Real+"}},
                      Order{1, {"Shot3-", "Pan0-", "Girl-", "GM+", "NotTouch-", "Group0-", "Dummy-", "Real+"}},
                      Order{6, {"GM+", "Pan0-", "Girl-", "Shot5-", "NotTouch-", "Group0-", "Dummy-", "Real+"}}),
    [](const auto& info) { return "Level" + std::to_string(info.param.level + 1); });

// A skip after the first caption and before the swap: all of the intro is gone at once, the
// first caption too, and no later step runs.
TEST_F(Intro, SkipBeforeTheSwapLeavesNoCaption) {
  build(2);
  step_to(7);
  ASSERT_TRUE(cm->Lev1TankText->active_self());
  cm->Skip2Fn();  // another level's skip does nothing
  EXPECT_FALSE(cm->handed_over());
  cm->Skip3Fn();
  EXPECT_TRUE(cm->handed_over());
  EXPECT_FALSE(cm->Lev1TankText->active_self());
  EXPECT_FALSE(cm->Lev1ArmyText->active_self());
  EXPECT_FALSE(cm->SkipBtn[2]->active_self());
  EXPECT_EQ(shot_on(), -1);
  EXPECT_FALSE(cm->SoundSkipBool);
  step();
  EXPECT_FALSE(cm->RadioChatter1->enabled());
  EXPECT_TRUE(cm->Rojer->is_playing());
  step_to(40);
  EXPECT_EQ(shot_on(), -1);
  EXPECT_FALSE(cm->BlackoutImage->active_self());
  EXPECT_FALSE(cm->RadioChatter3->is_playing());
}

// After the sequence ended by itself the button is still up (levels 1 to 5); pressing it then
// does the skip's own steps but never a second hand-over, which would bring back a base the
// kill table has already swapped.
TEST_F(Intro, SkipAfterANaturalEndHandsOverOnce) {
  build(0);
  step_to(22.5);
  ASSERT_TRUE(cm->handed_over());
  real->set_active(false);  // the kill table swapped it
  cm->Skip1Fn();
  step();
  EXPECT_FALSE(real->active_self());
  EXPECT_FALSE(cm->Rojer->is_playing());
  EXPECT_FALSE(cm->SkipBtn[0]->active_self());
  EXPECT_FALSE(cm->SoundSkipBool);
  EXPECT_FALSE(cm->RadioChatter1->enabled());
}

// A gap in the scene's data costs that element and one error line; the rest runs on time.
TEST_F(Intro, AMissingShotIsSkippedWithOneErrorEachTime) {
  build(1, 1);
  step_to(21.6);
  EXPECT_TRUE(cm->handed_over());
  EXPECT_TRUE(real->active_self());
  // Shot 1 is named at step 0 (off), step 1 (on) and step 2 (off).
  EXPECT_EQ(log_count(LogLevel::Error), 3u);
  EXPECT_TRUE(log_has("Lev2CameraAnim[1] is missing"));
}

TEST_F(Intro, GetLevelsShowsOnlyTheStoredLevelsRoot) {
  build(4);
  step();
  for (int i = 0; i < 11; ++i) EXPECT_EQ(cm->LevelsCM[i]->active_self(), i == 4) << i;
}

TEST_F(Intro, TheTableMatchesTheLevelLengths) {
  const float lengths[] = {21.5f, 21.5f, 25, 25, 26.5f, 30, 30, 30, 30, 30, 30};
  for (int n = 1; n <= 11; ++n) EXPECT_FLOAT_EQ(intro::length(*intro::level(n)), lengths[n - 1]) << n;
  EXPECT_EQ(intro::level(0), nullptr);
  EXPECT_EQ(intro::level(12), nullptr);
}

}  // namespace

}  // namespace tf::testing
