// The battle as a player meets it: desktop fire, switch and pause inputs through the FIRE
// path and its reload lock, the turret's turn rate, the soldiers' missiles, the cues, the
// panels' backdrop and the controls overlay.
#include <gtest/gtest.h>

#include "common/engine_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/prefs/prefs.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "game/battle/damage_manager_tank.h"
#include "game/battle/game_manager.h"
#include "game/battle/player_health.h"
#include "game/core/identifiers.h"
#include "game/enemies/enemy_posts.h"
#include "game/enemies/ray_cast_enemy.h"
#include "game/enemies/soldiers.h"
#include "game/menus/tank_selection.h"
#include "game/player/desktop_controls.h"
#include "game/player/fire_loading_code_f.h"
#include "game/player/mouse_look_tank.h"
#include "game/player/spinners.h"
#include "game/player/tank_mover.h"
#include "game/weapons/weapon_controller_tank.h"
#include "game/weapons/weapon_launcher_tank.h"
#include "engine/render/animation_controller.h"
#include "engine/render/mesh_renderer.h"
#include "scenes/battle/battle_feedback.h"
#include "scenes/battle/battle_hud.h"
#include "scenes/battle/battle_scene.h"
#include "scenes/scene_list.h"

namespace tf::testing {
namespace {

class Battle : public EngineWorld {
 protected:
  void SetUp() override {
    EngineWorld::SetUp();
    register_scenes(world->scenes());
    battle_options().skip_intro = true;  // the intro has tests of its own
  }
  void TearDown() override {
    battle_options().skip_intro = false;
    EngineWorld::TearDown();
  }
  // Level `level` (stored index) with the controls overlay already seen unless asked.
  void start(int level = 0, bool help_seen = true) {
    prefs(*world).set_int(keys::CurrentLevels, level);
    if (help_seen) prefs(*world).set_int(DesktopControls::kHelpSeenKey, 1);
    world->set_time_scale(1);  // as every way out of a battle leaves it
    ASSERT_TRUE(world->load_scene_now(2));
    step(30);
    gm = GameManager::instace.get();
    ASSERT_NE(gm, nullptr);
    tank = gm->Players[gm->tank()].get();
    keys = world->find_component<DesktopControls>();
    ASSERT_NE(keys, nullptr);
  }
  WeaponLauncherTank* weapon() { return tank->get_component<WeaponControllerTank>()->GetCurrentWeapon(); }
  void tap_key(const char* k) {
    input->push_key(k, true);
    step();
    input->push_key(k, false);
    step();
  }
  void tap_button(const char* b) {
    input->push_button(b, true);
    step();
    input->push_button(b, false);
    step();
  }
  GameManager* gm = nullptr;
  SceneObject* tank = nullptr;
  DesktopControls* keys = nullptr;
};

// ---------------------------------------------------------------- firing, switching, pausing

struct Input {
  const char* name;
  bool is_key;  // else a named button
  friend void PrintTo(const Input& in, std::ostream* os) { *os << in.name; }
};

class FireInputs : public Battle, public ::testing::WithParamInterface<Input> {};

// Each fire input fires the current weapon through the FIRE button's press, and its release ends
// the firing look as the button's release does.
TEST_P(FireInputs, FireThroughTheFireButtonAndReleaseSendsFireup) {
  start();
  auto* mover = tank->get_component<TankMover>();
  const int ammo = weapon()->Ammo;
  const Input in = GetParam();
  in.is_key ? input->push_key(in.name, true) : input->push_button(in.name, true);
  step();
  EXPECT_EQ(weapon()->Ammo, ammo - 1);
  EXPECT_EQ(keys->fire_presses(), 1);
  EXPECT_FALSE(mover->is_call_pending("ShootAnimFalse"));
  in.is_key ? input->push_key(in.name, false) : input->push_button(in.name, false);
  step();
  EXPECT_TRUE(mover->is_call_pending("ShootAnimFalse"));
}

INSTANTIATE_TEST_SUITE_P(Inputs, FireInputs,
                         ::testing::Values(Input{"space", true}, Input{"mouse0", true}, Input{"RightTrigger", false},
                                           Input{"LeftTrigger", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// While the weapon reloads the FIRE button is locked behind its overlay; Space meets the same
// lock, and the reload's end releases both.
TEST_F(Battle, TheReloadLocksTheFireButtonForEveryFireInput) {
  start();
  Button* fire = world->find("FireButton")->get_component<Button>();
  FireLoadingCodeF* lock = FireLoadingCodeF::instance.get();
  ASSERT_NE(lock, nullptr);
  EXPECT_EQ(lock->showLoadingImg.get(), &fire->object());
  SceneObject* ring = lock->showLoadingImgfff.get();
  SceneObject* label = lock->showLoadingImgfffNew.get();
  WeaponLauncherTank* w = weapon();
  w->Ammo = 0;
  step(3);
  ASSERT_TRUE(w->Reloading);
  EXPECT_FALSE(fire->interactable);
  EXPECT_FALSE(fire->enabled());
  EXPECT_TRUE(ring->active_self());
  EXPECT_TRUE(label->active_self());
  input->push_key("space", true);
  step();
  EXPECT_EQ(keys->fire_presses(), 0);
  EXPECT_EQ(keys->fire_blocked(), 1);
  input->push_key("space", false);
  step_seconds(w->ReloadTime + 0.2);
  EXPECT_FALSE(w->Reloading);
  EXPECT_TRUE(fire->interactable);
  EXPECT_TRUE(fire->enabled());
  EXPECT_FALSE(ring->active_self());
  EXPECT_FALSE(label->active_self());
  tap_key("space");
  EXPECT_EQ(keys->fire_presses(), 1);
  EXPECT_EQ(w->Ammo, w->AmmoMax - 1);
}

TEST_F(Battle, SwitchKeysWheelAndShouldersChangeWeapon) {
  prefs(*world).set_int(keys::CurrentLevels, 0);
  // Tank 1 carries a cannon and a machine gun.
  prefs(*world).set_int(DesktopControls::kHelpSeenKey, 1);
  TankSelection::countingR = 1;
  start();
  auto* controller = tank->get_component<WeaponControllerTank>();
  int before = controller->CurrentWeapon;
  tap_key("q");
  EXPECT_NE(controller->CurrentWeapon, before);
  tap_key("e");
  EXPECT_EQ(controller->CurrentWeapon, before);
  input->push_wheel(-1);
  step();
  EXPECT_NE(controller->CurrentWeapon, before);
  tap_button("NextItem");
  EXPECT_EQ(controller->CurrentWeapon, before);
}

class PauseInputs : public Battle, public ::testing::WithParamInterface<Input> {};

// Escape, P and Start pause the running battle through the manager and resume it; the mouse is
// held while it runs and let go under the panel.
TEST_P(PauseInputs, PauseAndResume) {
  start();
  EXPECT_TRUE(input->relative_mouse());
  const Input in = GetParam();
  in.is_key ? tap_key(in.name) : tap_button(in.name);
  EXPECT_TRUE(GameManager::PauseBool);
  EXPECT_TRUE(gm->PausePanel->active_self());
  EXPECT_EQ(world->time().time_scale, 0);
  EXPECT_FALSE(input->relative_mouse());
  int ammo = weapon()->Ammo;
  tap_key("space");  // nothing fires under the panel
  EXPECT_EQ(weapon()->Ammo, ammo);
  in.is_key ? tap_key(in.name) : tap_button(in.name);
  EXPECT_FALSE(GameManager::PauseBool);
  EXPECT_FALSE(gm->PausePanel->active_self());
  EXPECT_EQ(world->time().time_scale, 1);
  EXPECT_TRUE(input->relative_mouse());
}

INSTANTIATE_TEST_SUITE_P(Inputs, PauseInputs,
                         ::testing::Values(Input{"escape", true}, Input{"p", true}, Input{"Pause", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Battle, TheMouseIsLetGoWithoutFocusAndOnWinAndTheDragScaleIsPutBack) {
  const float default_scale = input->drag_scale();
  start();
  world->screen().focused = false;
  step(2);
  EXPECT_FALSE(input->relative_mouse());
  world->screen().focused = true;
  gm->resumeFn();  // losing focus paused the battle
  step(2);
  EXPECT_TRUE(input->relative_mouse());
  gm->WinPanelFn();
  step();
  EXPECT_FALSE(input->relative_mouse());
  world->load_scene(1);
  step(3);
  EXPECT_FLOAT_EQ(input->drag_scale(), default_scale);
}

// A drag across the whole screen width turns the turret about half a turn, with the turret's
// own sensitivity left as it is.
TEST_F(Battle, AScreenWidthOfDragTurnsTheTurretHalfAround) {
  start();
  auto* look = tank->get_component_in_children<MouseLookTank>();
  EXPECT_EQ(look->sensitivityX, 15);
  Transform& turret = look->transform();
  float yaw0 = turret.local_euler_angles().y;
  for (int i = 0; i < 4; ++i) {
    input->push_drag({Screen::kVirtualWidth / 8.f, 0});
    step();
  }
  float turned = wrap_degrees(turret.local_euler_angles().y - yaw0);
  EXPECT_NEAR(turned, 90, 1.5f);
}

// ---------------------------------------------------------------- soldiers

// A soldier's missile leaves a muzzle at shoulder height aimed at the tank and hits it.
TEST_F(Battle, ASoldiersMissileHitsATankInItsRange) {
  start(0);
  // Only the soldier fires: every post and sight ray is switched off.
  for (auto* ray : world->find_components<RayCastEnemy>()) ray->set_enabled(false);
  for (auto* post : world->find_components<EnemyPost>()) post->set_enabled(false);
  Soldiers* soldier = world->find_component<Soldiers>();
  ASSERT_NE(soldier, nullptr);
  Vec3 at = soldier->transform().position();
  for (float distance : {12.f, 26.f}) {
    PlayerHealth::instance->CurrentHealth = 500;
    Vec3 place = at + Vec3(0, 0, distance);
    tank->get_component<RigidBody>()->set_velocity(Vec3(0));
    tank->transform().set_position({place.x, at.y + 0.3f, place.z});
    step_seconds(4.6);  // two launches
    EXPECT_LT(PlayerHealth::instance->CurrentHealth, 500) << "at " << distance << " m";
    EXPECT_EQ(soldier->get_component<AnimationController>()->current_state(), "Aim");
    tank->transform().set_position(at + Vec3(0, 0, 200));  // out of range
    step_seconds(1);
    EXPECT_EQ(soldier->get_component<AnimationController>()->current_state(), "AtEase");
  }
}

// ---------------------------------------------------------------- cues

TEST_F(Battle, ADamagingShotShowsTheHitMarkerAndAKillLeavesAWreck) {
  start(0);
  BattleFeedback* fb = BattleFeedback::instance.get();
  ASSERT_NE(fb, nullptr);
  SceneObject* enemy = world->find("Black Track");
  enemy->get_component<DamageManagerTank>()->ApplyDamage(10);
  step();
  EXPECT_GT(fb->hit_marker(), 0);
  EXPECT_EQ(fb->hits_seen(), 1);
  step_seconds(0.5);
  EXPECT_EQ(fb->hit_marker(), 0);
  Vec3 where = enemy->transform().position();
  enemy->get_component<DamageManagerTank>()->ApplyDamage(100000);
  step(3);
  EXPECT_EQ(fb->wrecks_made(), 1);
  SceneObject* wreck = world->find("Wreck");
  ASSERT_NE(wreck, nullptr);
  EXPECT_LT(glm::distance(wreck->transform().position(), where), 0.01f);
  step_seconds(60);
  EXPECT_EQ(world->find("Wreck"), wreck) << "a wreck stays until the battle ends";
}

// A kill leaves the shape of what died: the hulk of the very tank design, a toppled post, rubble.
TEST_F(Battle, AWreckTakesTheShapeOfWhatDied) {
  struct Case {
    const char* enemy;
    const char* part;  // a part only that kind of wreck has
  };
  const Case cases[] = {
      {"Black Track", "Turret/Barrel"}, {"Reban", "Turret/Barrel"}, {"Airplane", "Heap"}, {"Soldier01", "Scorch"}, {"Base", "Heap"}};
  for (const Case& c : cases) {
    start(0);
    SceneObject* enemy = world->find(c.enemy);
    ASSERT_NE(enemy, nullptr) << c.enemy;
    SceneObject* hull = enemy->find_child("Hull");
    MeshPtr design = hull ? hull->get_component<MeshRenderer>()->mesh : nullptr;
    enemy->get_component<DamageManagerTank>()->ApplyDamage(100000);
    step(3);
    SceneObject* wreck = world->find("Wreck");
    ASSERT_NE(wreck, nullptr) << c.enemy;
    EXPECT_NE(wreck->find_child(c.part), nullptr) << c.enemy << " left no " << c.part;
    if (std::string(c.part) == "Turret/Barrel") {
      // The same design as the tank that died: its hull mesh, not a stock hulk.
      SceneObject* hulk = wreck->find_child("Hull");
      ASSERT_TRUE(design && hulk) << c.enemy;
      EXPECT_EQ(hulk->get_component<MeshRenderer>()->mesh, design) << c.enemy;
    } else {
      EXPECT_EQ(wreck->find_child("Turret/Barrel"), nullptr) << c.enemy << " left a tank hulk";
    }
  }
}

// The edge arrows point toward an enemy out of view: the tip on that edge, pointing outward.
TEST_F(Battle, EdgeArrowsPointTowardAnEnemyOutOfView) {
  struct Case {
    const char* where;
    Vec3 offset;  // from the tank, in the frame of the camera behind it (level 1 faces +z)
    Vec2 out;     // the edge's outward direction on the screen
  };
  const Case cases[] = {{"right", {60, 0, 2}, {1, 0}}, {"left", {-60, 0, 2}, {-1, 0}}, {"behind", {0, 0, -60}, {0, 1}}};
  for (const Case& c : cases) {
    start(0);
    SceneObject* target = world->find("Reban");
    // One enemy on the field, so there is one arrow.
    for (SceneObject* e : world->find_all_with_tag(tags::Enemy))
      if (e != target) e->set_active(false);
    target->transform().set_position(tank->transform().position() + c.offset);
    step(20);  // the enemies' places are looked up a few times a second
    std::vector<const UiDrawRecord*> arrows;
    for (const UiDrawRecord& r : drawn->last_frame())
      if (r.kind == UiDrawRecord::Polygon && r.color.r == 1 && std::abs(r.color.g - 0.28f) < 0.01f) arrows.push_back(&r);
    ASSERT_EQ(arrows.size(), 1u) << c.where;
    const std::vector<Vec2>& pts = arrows[0]->points;
    ASSERT_EQ(pts.size(), 4u);
    Vec2 tip = pts[0], pointing = glm::normalize(pts[0] - pts[2]);  // tip minus notch
    EXPECT_GT(glm::dot(pointing, c.out), 0.7f) << c.where << ": points " << pointing.x << "," << pointing.y;
    Vec2 from_middle = tip - Vec2(640, 360);
    EXPECT_GT(glm::dot(from_middle, c.out), 250.f) << c.where << ": tip at " << tip.x << "," << tip.y;
  }
}

TEST_F(Battle, LosingHealthShowsTheDamageCueTowardTheNearestEnemy) {
  start(0);
  BattleFeedback* fb = BattleFeedback::instance.get();
  PlayerHealth::instance->CurrentHealth -= 50;
  step();
  EXPECT_GT(fb->damage_cue(), 0);
  EXPECT_NEAR(glm::length(fb->damage_from()), 1, 1e-3);
  step_seconds(1);
  EXPECT_EQ(fb->damage_cue(), 0);
}

// ---------------------------------------------------------------- panels and overlay

// While the battle runs each frame's picture is copied; the copy stops the frame the gameplay
// objects are hidden, and the pause panel shows it behind itself.
TEST_F(Battle, PanelsShowTheLastPictureOfTheBattlefield) {
  start(0);
  uint64_t copies = render->frame_copy.copies();
  EXPECT_GT(copies, 0u);
  ASSERT_TRUE(render->frame_copy.texture());
  auto* backdrop = world->find("PanelBackdrop")->get_component<Image>();
  EXPECT_FALSE(backdrop->enabled());
  tap_key("escape");
  int64_t last = render->frame_copy.last_frame();
  step(5);
  EXPECT_EQ(render->frame_copy.last_frame(), last);
  EXPECT_TRUE(backdrop->enabled());
  EXPECT_EQ(backdrop->texture, render->frame_copy.texture());
  tap_key("escape");
  EXPECT_FALSE(backdrop->enabled());
  EXPECT_GT(render->frame_copy.last_frame(), last);
}

TEST_F(Battle, TheControlsOverlayShowsOnTheFirstBattleUntilAnyInputAndOnF1) {
  start(0, false);
  SceneObject* help = keys->help_overlay.get();
  EXPECT_TRUE(help->active_self());
  step(10);
  EXPECT_TRUE(help->active_self());
  EXPECT_TRUE(battle_state::help_shown);  // the crosshair keeps off the card
  tap_key("w");
  EXPECT_FALSE(help->active_self());
  EXPECT_FALSE(battle_state::help_shown);
  EXPECT_EQ(prefs(*world).get_int(DesktopControls::kHelpSeenKey), 1);
  tap_key("f1");
  EXPECT_TRUE(help->active_self());
  tap_key("h");
  EXPECT_FALSE(help->active_self());
  // Remembered: the next battle starts without it.
  ASSERT_TRUE(world->load_scene_now(2));
  step(5);
  EXPECT_FALSE(world->find_component<DesktopControls>()->help_shown());
}

// The win panel's summary counts up what the win paid, beside the stored total.
TEST_F(Battle, TheWinSummaryCountsUpWhatTheWinPaid) {
  for (int level : {0, 10}) {
    prefs(*world).set_int(keys::KillPrice, 500);
    ASSERT_NO_FATAL_FAILURE(start(level));
    GameManager::counterDM = 2;
    gm->WinPanelFn();
    step();
    const std::string& s = world->find("WinSummary")->get_component<Label>()->text;
    EXPECT_LT(s.rfind("+", 0) == 0 ? std::stoi(s.substr(1)) : -1, 2000) << "counting up, level " << level;
    step_seconds(3);
    int paid = prefs(*world).get_int(keys::KillPrice) - 500;
    EXPECT_EQ(paid, 2000) << "level " << level;
    EXPECT_EQ(s.rfind("+" + std::to_string(paid) + " cash earned   2 kills   0:", 0), 0u) << s;
    EXPECT_EQ(world->find("KillPrice")->get_component<Label>()->text, "2500");
  }
}

// ---------------------------------------------------------------- the tank's looks

TEST_F(Battle, TheDrivingLookSpinsTheWheelsAndTheTrackSoundNeverStartsAlone) {
  start(0);
  auto* mover = tank->get_component<TankMover>();
  EXPECT_FALSE(mover->TankChainSound->active_self());
  ASSERT_EQ(static_cast<int>(mover->Tyres.size()), 6);
  for (const auto& part : {mover->CapUp, mover->Anim1, mover->OneTankWalk, mover->OneTankShoot, mover->TyreSmoke})
    ASSERT_FALSE(part.empty());
  ASSERT_FALSE(mover->HealthIncreaseParticles.empty());
  SceneObject* wheel = mover->Tyres[0].get();
  Quat before = wheel->transform().local_rotation();
  mover->RotateEnabled();
  step(30);
  EXPECT_GT(glm::length(wheel->transform().local_rotation() - before), 0.01f);
  EXPECT_TRUE(mover->OneTankWalk[0]->get_component<AnimationController>()->enabled());
  EXPECT_EQ(mover->CapUp[0]->get_component<AnimationController>()->current_state(), "Held");
  EXPECT_TRUE(mover->TyreSmoke[0]->find_child("DustLeft")->active_self());
  mover->RotateDisable();
  step(30);
  EXPECT_FALSE(mover->TyreSmoke[0]->find_child("DustLeft")->active_self());
  EXPECT_EQ(mover->CapUp[0]->get_component<AnimationController>()->current_state(), "Rest");
}

TEST(WeaponNames, ReadForPeople) {
  struct Case {
    const char* object;
    const char* shown;
  };
  for (Case c : {Case{"HeavyCannon", "Heavy cannon"}, Case{"MissileRack", "Missile rack"}, Case{"Cannon", "Cannon"},
                 Case{"ChainGun", "Chain gun"}, Case{"", ""}})
    EXPECT_EQ(weapon_display_name(c.object), c.shown);
}

}  // namespace
}  // namespace tf::testing
