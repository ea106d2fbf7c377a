#include <gtest/gtest.h>

#include <algorithm>

#include "common/engine_world.h"
#include "engine/physics/box_collider.h"
#include "game/weapons/weapon_controller_tank.h"
#include "game/weapons/weapon_launcher_tank.h"
#include "game/weapons/weapon_templates.h"
#include "scenes/battle/autoplay_bot.h"
#include "scenes/content/models.h"

namespace tf::testing {

class AutoplayLoadout : public EngineWorld {
 protected:
  AutoplayLoadout() : EngineWorld(modules::Physics) {}
};

// The bot picks weapons by how their shots reach a target: a level gun only hits what is level
// with it, homing missiles and chain rays reach up and down a dune. The garage's last tank
// carries one of each kind.
TEST_F(AutoplayLoadout, EachLauncherIsReadByHowItsShotReaches) {
  weapon_templates::build_weapon_system(*world);
  weapon_templates::WeaponTemplates t = weapon_templates::build(*world);
  ModelBuilder models(*world);
  SceneObject* tank = models.tank("Tank", {0.3f, 0.5f, 0.2f, 1});
  WeaponControllerTank* controller = weapon_templates::arm_tank(*world, t, *tank, weapon_templates::kTankCount - 1);
  std::vector<AutoplayBot::Weapon> loadout = AutoplayBot::read_loadout(*controller);
  ASSERT_EQ(loadout.size(), static_cast<size_t>(controller->WeaponLists.size()));
  using Reach = AutoplayBot::Reach;
  struct Want {
    const char* launcher;
    Reach reach;
    bool splash;
  } wants[] = {{"HeavyCannon", Reach::Level, true}, {"MissileRack", Reach::Guided, true}, {"Laser", Reach::Level, false},
               {"ChainGun", Reach::Aimed, false}, {"MachineGun", Reach::Level, false}};
  for (const Want& want : wants) {
    SCOPED_TRACE(want.launcher);
    auto it = std::find_if(loadout.begin(), loadout.end(),
                           [&](const AutoplayBot::Weapon& w) { return w.launcher && w.launcher->object().name() == want.launcher; });
    ASSERT_NE(it, loadout.end());
    EXPECT_EQ(it->reach, want.reach);
    EXPECT_EQ(it->splash > 0, want.splash);
    EXPECT_GT(it->damage, 0);
    // A shot opens the launcher's gate two fire-rate periods later: faster taps are wasted.
    EXPECT_FLOAT_EQ(it->period, 2 * it->launcher->FireRate);
    EXPECT_GT(it->range, 40);
  }
}

}  // namespace tf::testing
