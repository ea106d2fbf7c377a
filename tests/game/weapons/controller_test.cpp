// The weapon controller (current launcher, switching, hiding, out-of-range indices, the
// crosshair flag) and the AI aiming component (target choice, cone, forgetting).
#include <gtest/gtest.h>

#include "engine/render/mesh_renderer.h"
#include "game/weapons/ai_look_tank.h"
#include "game/weapons/weapon_controller_tank.h"
#include "game/weapons/weapon_launcher_tank.h"
#include "weapons_fixture.h"

namespace tf::testing {
namespace {

// Builds tanks whose launcher order the tests can predict, then compares per-launcher flags with
// the controller's CurrentWeapon. The two readers below return one entry per launcher in
// WeaponLists order, so position i in a result answers for weapon index i.
class Controller : public WeaponsWorld {
 protected:
  // A tank with launchers A, B, C (each with a renderer) and a controller, built in one batch.
  WeaponControllerTank* tank(SceneObject* missile, int launchers = 3) {
    // The tests read WeaponLists as soon as this returns, without a step, so the controller must
    // have collected its launchers by the end of the batch.
    world->begin_batch();
    SceneObject* t = world->create_object("Tank");
    for (int i = 0; i < launchers; ++i) {
      // One-letter names in creation order: i = 2 gives "C". The switching test relies on "A"
      // being entry 0.
      SceneObject* g = world->create_object(std::string(1, static_cast<char>('A' + i)), t);
      g->add_component<WeaponLauncherTank>()->Missile = missile;
      g->add_component<MeshRenderer>();
    }
    auto* c = t->add_component<WeaponControllerTank>();
    world->end_batch();
    return c;
  }
  // Needs a MeshRenderer on each listed launcher, since the lookup is dereferenced unchecked;
  // tank() adds one.
  static std::vector<bool> visible(WeaponControllerTank* c) {
    std::vector<bool> out;
    for (auto& l : c->WeaponLists) out.push_back(l->object().get_component<MeshRenderer>()->enabled());
    return out;
  }
  // OnActive is brought up to date during a step, so step the world before calling this, whereas
  // the renderers can be read straight after SwitchWeapon.
  static std::vector<bool> active(WeaponControllerTank* c) {
    std::vector<bool> out;
    for (auto& l : c->WeaponLists) out.push_back(l->OnActive);
    return out;
  }
};

TEST_F(Controller, SwitchingCyclesAndOnlyTheCurrentLauncherIsActiveAndVisible) {
  weapon_system();
  WeaponControllerTank* c = tank(poolable_template("Round"));
  c->HideNoUse = true;
  ASSERT_EQ(c->WeaponLists.size(), 3u);
  EXPECT_EQ(c->WeaponLists[0]->object().name(), "A");
  step();
  EXPECT_EQ(active(c), (std::vector<bool>{true, false, false}));
  struct Step { int current; std::vector<bool> shown; };
  // Starting from weapon 0, three switches give 1, 2 and then 0 again, which covers the wrap at
  // the end of the list.
  for (const Step& s : {Step{1, {false, true, false}}, Step{2, {false, false, true}}, Step{0, {true, false, false}}}) {
    c->SwitchWeapon();
    EXPECT_EQ(c->CurrentWeapon, s.current);
    EXPECT_EQ(visible(c), s.shown);
    step();
    EXPECT_EQ(active(c), s.shown);
  }
}

// The bad index is stored, not rejected: with three launchers, 5 matches none of 0 to 2, so the
// current weapon is null and each OnActive turns false.
TEST_F(Controller, AnIndexPastTheEndFiresNothingAndLeavesNoLauncherActiveUntilASwitchWraps) {
  weapon_system();
  SceneObject* round = poolable_template("Round");
  WeaponControllerTank* c = tank(round);
  step_seconds(0.5);
  c->LaunchWeapon(5);
  EXPECT_EQ(c->CurrentWeapon, 5);
  EXPECT_EQ(pool->used_count(), 0);
  EXPECT_EQ(c->GetCurrentWeapon(), nullptr);
  step();
  EXPECT_EQ(active(c), (std::vector<bool>{false, false, false}));
  // Switching from 5 goes to 0, not to 6, which makes the controller usable again.
  c->SwitchWeapon();
  EXPECT_EQ(c->CurrentWeapon, 0);
  c->LaunchWeapon();
  EXPECT_EQ(pool->used_count(), 1);
  EXPECT_TRUE(log_has("launch weapon function checkingggg....."));
  // An explicit index fires that launcher. Ammunition is counted per launcher: of the two rounds
  // now in use, only the second came from launcher 1.
  c->LaunchWeapon(1);
  EXPECT_EQ(pool->used_count(), 2);
  EXPECT_EQ(c->WeaponLists[1]->Ammo, 9);
}

TEST_F(Controller, TheControllersTagsAndCrosshairFlagOverrideTheLaunchers) {
  weapon_system();
  WeaponControllerTank* c = tank(poolable_template("Round"));
  c->TargetTag = {"Tower"};
  // Checks the starting value first, so that the false seen after the step can only have come from
  // the controller.
  for (auto& l : c->WeaponLists) EXPECT_TRUE(l->ShowCrosshair);
  step();
  for (auto& l : c->WeaponLists) {
    EXPECT_FALSE(l->ShowCrosshair);
    EXPECT_EQ(l->TargetTag, (Array<std::string>{"Tower"}));
  }
}

TEST_F(Controller, AControllerWithoutLaunchersDoesNothing) {
  weapon_system();
  WeaponControllerTank* c = tank(nullptr, 0);
  step();
  c->LaunchWeapon();
  c->SwitchWeapon();
  // The index 2 is kept even with an empty list, and the step after it runs the controller in that
  // state.
  c->LaunchWeapon(2);
  step();
  EXPECT_EQ(c->CurrentWeapon, 2);
  EXPECT_EQ(world->error_count(), 0u);
}

class AIAiming : public Controller {
 protected:
  // The aiming component sits on the same object as the controller, so its transform is the tank's
  // own.
  AILookTank* ai_tank(SceneObject* missile) {
    WeaponControllerTank* c = tank(missile, 2);
    return c->object().add_component<AILookTank>();
  }
};

TEST_F(AIAiming, ALaterTagsChoiceWinsWhateverTheDistances) {
  weapon_system();
  target("Near300", {0, 0, 300}, "Enemy");
  target("Near200", {0, 0, 200}, "Enemy");
  // The farthest of the three: choosing by distance alone would give Near200, so picking this one
  // shows that the order of TargetTag decides.
  SceneObject* far = target("Far900", {0, 0, 900}, "Tower");
  AILookTank* ai = ai_tank(poolable_template("Round"));
  ai->TargetTag = {"Enemy", "Tower"};
  step(2);  // the first requests only create the finder's lists
  step();
  EXPECT_EQ(ai->current_target(), far);
}

TEST_F(AIAiming, FiresOnlyWhenTheTargetIsNearlyAheadAndForgetsItAfterThreeSeconds) {
  weapon_system();
  SceneObject* round = poolable_template("Round");
  SceneObject* enemy = target("Enemy", {60, 0, 60});  // 45 degrees off: turn first
  AILookTank* ai = ai_tank(round);
  step(3);
  ASSERT_EQ(ai->current_target(), enemy);
  EXPECT_EQ(pool->used_count(), 0) << "not yet facing it";
  step_seconds(1.5);
  // A dot product above 0.9 means the tank faces within about 26 degrees of the enemy, down from
  // 45 at the start.
  EXPECT_GT(glm::dot(ai->transform().forward(), glm::normalize(Vec3(1, 0, 1))), 0.9f);
  EXPECT_GT(pool->used_count(), 0);
  // Beyond Distance: once forgotten, it is not taken again.
  enemy->transform().set_position({1200, 0, 1200});
  // Leaves 0.2 seconds of margin over the three seconds it takes to forget; the enemy is now about
  // 1697 units away.
  step_seconds(3.2);
  EXPECT_EQ(ai->current_target(), nullptr);
}

}  // namespace
}  // namespace tf::testing
