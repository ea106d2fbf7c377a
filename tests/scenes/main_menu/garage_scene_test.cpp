#include <gtest/gtest.h>

#include <algorithm>

#include "common/headless_world.h"
#include "engine/backends/null/render_null.h"
#include "engine/prefs/prefs.h"
#include "engine/ui/label.h"
#include "game/core/identifiers.h"
#include "game/menus/main_menu.h"
#include "game/menus/tank_selection.h"
#include "game/weapons/weapon_launcher_tank.h"
#include "game/core/tank_models.h"
#include "scenes/main_menu/garage_prices.h"
#include "scenes/main_menu/garage_stats.h"
#include "scenes/main_menu/main_menu_scene.h"

namespace tf::testing {

class GarageScene : public HeadlessWorld {
 protected:
  TankSelection* load() {
    world->add_module<RenderModule>(std::make_unique<NullRenderModule>());
    world->scenes().add(scenes::kMainMenuIndex, scenes::kMainMenuName, build_main_menu_scene);
    EXPECT_TRUE(world->load_scene_now(scenes::kMainMenuIndex));
    step(2);
    menu = world->find_component<MainMenu>(true);
    return world->find_component<TankSelection>(true);
  }
  std::vector<TankStats> all_stats(TankSelection& g) {
    auto tanks = g.tanks();
    std::vector<TankStats> out;
    for (int i = 0; i < 10; ++i) out.push_back(read_tank_stats(*tanks[static_cast<size_t>(i)]->get(), i));
    return out;
  }
  MainMenu* menu = nullptr;
};

// The models carry the battle's loadouts, and the stats agree with the battle's tank table.
TEST_F(GarageScene, StatsComeFromTheBattlesTables) {
  TankSelection* g = load();
  ASSERT_NE(g, nullptr);
  auto stats = all_stats(*g);
  for (int i = 0; i < 10; ++i) {
    const TankStats& s = stats[static_cast<size_t>(i)];
    EXPECT_EQ(s.armour, kTankModels[static_cast<size_t>(i)].health) << i;
    EXPECT_FLOAT_EQ(s.speed, kTankModels[static_cast<size_t>(i)].speed) << i;
    EXPECT_FALSE(s.weapons.empty()) << i;
    EXPECT_GT(s.firepower, 0) << i;
  }
  EXPECT_EQ(stats[9].weapons.size(), 5u) << "the last tank carries five weapons";
  step(30);
  EXPECT_EQ(log_count(LogLevel::Error), 0u);
}

// Prices: none negative, the first tank free, and a stronger tank never cheaper.
TEST_F(GarageScene, PricesRiseWithStrength) {
  TankSelection* g = load();
  auto stats = all_stats(*g);
  float top_speed = 0;
  int top_armour = 0, top_fire = 0;
  for (const auto& s : stats) {
    top_speed = std::max(top_speed, s.speed);
    top_armour = std::max(top_armour, s.armour);
    top_fire = std::max(top_fire, s.firepower);
  }
  EXPECT_EQ(kTankPrices[0], 0);
  for (int i = 0; i < 10; ++i) {
    EXPECT_GE(kTankPrices[static_cast<size_t>(i)], 0);
    EXPECT_EQ(g->price(i == 0 ? 10 : i), garage_slot_price(i == 0 ? 10 : i));
    for (int j = 0; j < 10; ++j) {
      float si = stats[static_cast<size_t>(i)].strength(top_speed, top_armour, top_fire);
      float sj = stats[static_cast<size_t>(j)].strength(top_speed, top_armour, top_fire);
      if (si > sj + 1e-4f) {
        EXPECT_GE(kTankPrices[static_cast<size_t>(i)], kTankPrices[static_cast<size_t>(j)])
            << stats[static_cast<size_t>(i)].name << " " << si << " vs " << stats[static_cast<size_t>(j)].name << " " << sj;
      }
    }
  }
}

}  // namespace tf::testing
