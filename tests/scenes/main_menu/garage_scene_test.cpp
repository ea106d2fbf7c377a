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

// Prices: the first tank free, and the price table in the order of the strength figure the
// stats card shows, each tank dearer than every weaker one. Firepower counts a blast's splash, so
// a heavy cannon's tank is never read weaker than the free one.
TEST_F(GarageScene, PriceTableIsSortedByStrength) {
  TankSelection* g = load();
  auto stats = all_stats(*g);
  float top_speed = 0;
  int top_armour = 0, top_fire = 0;
  for (const auto& s : stats) {
    top_speed = std::max(top_speed, s.speed);
    top_armour = std::max(top_armour, s.armour);
    top_fire = std::max(top_fire, s.firepower);
  }
  std::vector<int> order{0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
  auto strength = [&](int i) { return stats[static_cast<size_t>(i)].strength(top_speed, top_armour, top_fire); };
  std::sort(order.begin(), order.end(), [&](int a, int b) { return strength(a) < strength(b); });
  EXPECT_EQ(order.front(), 0) << "the free tank is the weakest";
  EXPECT_EQ(kTankPrices[0], 0);
  for (size_t k = 1; k < order.size(); ++k) {
    const TankStats &weaker = stats[static_cast<size_t>(order[k - 1])], &stronger = stats[static_cast<size_t>(order[k])];
    EXPECT_GT(kTankPrices[static_cast<size_t>(order[k])], kTankPrices[static_cast<size_t>(order[k - 1])])
        << stronger.name << " (" << strength(order[k]) << ") against " << weaker.name << " (" << strength(order[k - 1]) << ")";
  }
  for (int slot = 1; slot <= 10; ++slot) EXPECT_EQ(g->price(slot), garage_slot_price(slot)) << slot;
  EXPECT_LE(kTankPrices[static_cast<size_t>(order[1])], 3000) << "the cheapest tank for sale is a first win away";
}

// A blast's splash counts in firepower: no blast counts once, a heavy shell's blast more, and
// a weapon with one reads more per second than its bare damage would give.
TEST_F(GarageScene, FirepowerCountsSplash) {
  EXPECT_FLOAT_EQ(splash_hits(0), 1.f);
  EXPECT_GT(splash_hits(6), splash_hits(5));
  EXPECT_LE(splash_hits(100), 3.f) << "a blast is worth at most three hits";
  TankSelection* g = load();
  bool seen = false;
  for (const TankStats& s : all_stats(*g))
    for (const WeaponStat& w : s.weapons)
      if (w.splash > 0) {
        seen = true;
        EXPECT_GT(w.per_second, 0.f);
        EXPECT_EQ(w.name, w.splash > 5.5f ? "Heavy cannon" : "Missile rack") << s.name;
      }
  EXPECT_TRUE(seen) << "no garage weapon has a blast";
}

}  // namespace tf::testing
