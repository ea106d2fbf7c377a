// The road of one kill with real physics contacts: the player's tank fires its cannon through
// the controller at an enemy receiver until the kill signal reaches the battle flow manager.
#include <gtest/gtest.h>

#include "engine/physics/box_collider.h"
#include "engine/physics/physics_module.h"
#include "scenes/content/models.h"
#include "engine/ui/slider.h"
#include "game/battle/battle_fixture.h"
#include "game/weapons/camera_effects.h"
#include "game/weapons/object_pool_manager_tank.h"
#include "game/weapons/weapon_controller_tank.h"
#include "game/weapons/weapon_launcher_tank.h"
#include "game/weapons/weapon_system.h"
#include "game/weapons/weapon_templates.h"
#include "weapons_fixture.h"

namespace tf::testing {
namespace {

// Runs the battle fixture with the physics module, so shells do damage through real contacts. The
// frame length is fixed at 0.02 s, and the frame counts in the tests depend on it: 150 frames are
// 3 s, 1000 frames are 20 s.
class KillRoad : public BattleFixture {
 protected:
  KillRoad() : BattleFixture(modules::Physics) {}
  void SetUp() override {
    BattleFixture::SetUp();
    frame_seconds = 0.02;
  }
};

TEST_F(KillRoad, CannonShotsReachTheEnemyReceiverUntilTheKillIsCounted) {
  start_battle(0);
  weapon_templates::build_weapon_system(*world);
  weapon_templates::WeaponTemplates t = weapon_templates::build(*world);

  ModelBuilder models(*world);
  SceneObject* tank = models.tank("PlayerTank", {0.3f, 0.5f, 0.2f, 1});
  tank->set_tag(tags::Player);
  auto* hull = tank->add_component<BoxCollider>();
  // Centre height 0.75 with height 1.5 puts the hull's underside at y = 0 and its top at 1.5.
  hull->center = {0, 0.75f, 0};
  hull->size = {2.5f, 1.5f, 3.6f};
  WeaponControllerTank* controller = weapon_templates::arm_tank(*world, t, *tank, 0);
  // The firing loop below reads WeaponLists[0] on each pass, so this must stop the test if loadout
  // 0 is not a single weapon.
  ASSERT_EQ(controller->WeaponLists.size(), 1u);

  SceneObject* enemy = world->create_object("EnemyTank");
  enemy->set_tag(tags::Enemy);
  enemy->transform().set_position({0, 1, 40});
  enemy->add_component<BoxCollider>()->size = {3, 3, 3};
  auto* receiver = enemy->add_component<DamageManagerTank>();
  receiver->HP = 100;
  receiver->Effect = t.TankDeathEffect.get();
  receiver->sd = make("EnemyBar", true, enemy)->add_component<Slider>();
  receiver->sd->max_value = 100;
  receiver->sd->set_value(100);
  auto* probe = enemy->add_component<DamageProbe>();
  // The kill destroys the enemy, which leaves enemy, receiver and probe dangling. This handle
  // tests empty once the object is gone, so it has to be checked before any of them is used.
  Ref<SceneObject> alive = enemy;
  step();

  int shots = 0;
  // Ends at the first counted kill, or after 20 simulated seconds, so a kill that never comes
  // fails the checks below instead of hanging.
  for (int frame = 0; frame < 1000 && GameManager::counterDM == 0; ++frame) {
    int ammo = controller->WeaponLists[0]->Ammo;
    controller->LaunchWeapon();
    // Fire is held on every frame, but the launcher refuses most calls. Only a drop in ammo counts
    // as a shot: 10 to 9 adds one, 9 to 9 adds nothing.
    shots += controller->WeaponLists[0]->Ammo < ammo;
    step();
    if (alive && probe->hits > 0) {
      EXPECT_EQ(probe->last_owner.get(), tank);
      EXPECT_EQ(receiver->LatestHit.get(), tank);
    }
  }
  EXPECT_EQ(GameManager::counterDM, 1);
  // A lower bound, because the gun keeps firing while shells are in flight and more may have left
  // before the kill was counted.
  EXPECT_GE(shots, 2);  // 50 damage a shell against 100 hit points
  step(10);
  EXPECT_FALSE(alive) << "the receiver removed itself";
  // The death effect came from the pool.
  bool effect_shown = false;
  // Entries of destroyed copies come back null, hence the test of p before its template is
  // compared.
  for (long long i = 0; i < WeaponSystem::Pool->used_count(); ++i)
    if (ObjectPoolTank* p = WeaponSystem::Pool->used_at(i); p && p->Prefab.get() == t.TankDeathEffect.get())
      effect_shown = p->Active;
  EXPECT_TRUE(effect_shown);
  EXPECT_EQ(world->error_count(), 0u);
}

// Every garage tank's loadout fires each of its weapons at a row of enemies: every weapon sends
// something out, something is damaged, and no step fails.
TEST_F(KillRoad, EveryLoadoutFiresEachOfItsWeaponsWithoutAnError) {
  start_battle(0);
  weapon_templates::build_weapon_system(*world);
  weapon_templates::WeaponTemplates t = weapon_templates::build(*world);
  std::vector<DamageProbe*> probes;
  for (int i = 0; i < 5; ++i) {
    SceneObject* enemy = world->create_object("Enemy" + std::to_string(i));
    enemy->set_tag(tags::Enemy);
    // Places the enemies at x = -8, -4, 0, 4 and 8. Each is 3 wide, which leaves gaps of 1 between
    // them.
    enemy->transform().set_position({static_cast<float>(i - 2) * 4, 1, 40});
    enemy->add_component<BoxCollider>()->size = {3, 3, 3};
    // The enemies carry only a probe and no damage receiver, so they survive and serve as targets
    // for all the tanks.
    probes.push_back(enemy->add_component<DamageProbe>());
  }
  ModelBuilder models(*world);
  for (int index = 0; index < weapon_templates::kTankCount; ++index) {
    SCOPED_TRACE(index);
    SceneObject* tank = models.tank("Tank" + std::to_string(index), {0.3f, 0.5f, 0.2f, 1});
    tank->set_tag(tags::Player);
    tank->add_component<BoxCollider>()->size = {2.5f, 1.5f, 3.6f};
    WeaponControllerTank* controller = weapon_templates::arm_tank(*world, t, *tank, index);
    step();
    ASSERT_FALSE(controller->WeaponLists.empty());
    // Hits add up over all tanks, so only the difference between before and after tells whether
    // this tank damaged something.
    int before = 0;
    for (DamageProbe* p : probes) before += p->hits;
    for (size_t w = 0; w < controller->WeaponLists.size(); ++w) {
      WeaponLauncherTank* launcher = controller->WeaponLists[static_cast<long long>(w)].get();
      bool sent = false;
      for (int f = 0; f < 150; ++f) {  // 3 seconds: locks, fires, flies
        controller->LaunchWeapon(static_cast<int>(w));
        step();
        // The pool is searched after each frame, not once at the end, because a projectile may
        // already have been released by then. Matching Prefab against the launcher's Missile ties
        // the copy to this weapon's template.
        for (long long i = 0; i < WeaponSystem::Pool->used_count(); ++i)
          if (ObjectPoolTank* p = WeaponSystem::Pool->used_at(i); p && p->Active && p->Prefab == launcher->Missile)
            sent = true;
      }
      EXPECT_TRUE(sent) << launcher->object().name();
    }
    int after = 0;
    for (DamageProbe* p : probes) after += p->hits;
    EXPECT_GT(after, before);
    // The extra step lets the destruction take effect before the next tank is built and the next
    // hits are counted.
    world->destroy(tank);
    step();
  }
  EXPECT_EQ(world->error_count(), 0u);
}

}  // namespace
}  // namespace tf::testing
