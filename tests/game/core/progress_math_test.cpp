// Cash and level arithmetic at the edges of the 32-bit range and of the level table.
#include <gtest/gtest.h>

#include <climits>

#include "game/core/identifiers.h"
#include "game/core/progress_math.h"

namespace tf::progress {
namespace {

struct CashCase {
  int cash;
  int64_t amount;
  int expected;
};

TEST(ProgressMath, AddCashSaturatesAndNeverGoesNegative) {
  const CashCase cases[] = {
      {0, 1000, 1000},
      {INT_MAX - 500, 1000, INT_MAX},          // kill pay past the maximum
      {INT_MAX, INT64_MAX, INT_MAX},           // absurd amounts too
      {INT_MAX, 100, INT_MAX},
      {500, -1000, 0},                         // never below 0
      {-7, 100, 100},                          // a negative stored value counts as 0
      {INT_MIN, INT64_MIN, 0},
      {100, 0, 100},
  };
  for (const auto& c : cases) EXPECT_EQ(add_cash(c.cash, c.amount), c.expected) << c.cash << " + " << c.amount;
}

TEST(ProgressMath, KillPayIsKillsTimesPayHeldInRange) {
  EXPECT_EQ(kill_pay(7, 1000), 7000);
  EXPECT_EQ(kill_pay(INT_MAX, 1000), INT_MAX);
  EXPECT_EQ(kill_pay(2147484, 1000), INT_MAX);  // one kill past the maximum
  EXPECT_EQ(kill_pay(2147483, 1000), 2147483000);
  EXPECT_EQ(kill_pay(-3, 1000), 0);
  EXPECT_EQ(kill_pay(3, INT_MIN), 0);
  EXPECT_EQ(saturating_increment(INT_MAX), INT_MAX);
  EXPECT_EQ(saturating_increment(41), 42);
}

TEST(ProgressMath, SpendingTakesThePriceOnlyWhenThereIsEnough) {
  struct {
    int cash, price;
    bool ok;
    int after;
  } cases[] = {
      {5000, 5000, true, 0}, {5000, 4999, true, 1}, {4999, 5000, false, 4999},
      {INT_MAX, INT_MAX, true, 0}, {100, -50, false, 100}, {-10, 0, false, -10}, {0, 0, true, 0},
  };
  for (const auto& c : cases) {
    int cash = c.cash;
    EXPECT_EQ(try_spend(cash, c.price), c.ok) << c.cash << " - " << c.price;
    EXPECT_EQ(cash, c.after);
  }
}

TEST(ProgressMath, StoredIndicesOutsideTheirRangeMoveToTheNearestValidOne) {
  struct {
    int stored;
    int level;
    bool moved;
  } levels[] = {{0, 0, false}, {10, 10, false}, {11, 10, true}, {-1, 0, true}, {INT_MAX, 10, true}, {INT_MIN, 0, true}};
  for (const auto& c : levels) {
    Clamped got = nearest_level(c.stored);
    EXPECT_EQ(got.value, c.level) << c.stored;
    EXPECT_EQ(got.clamped, c.moved) << c.stored;
  }
  EXPECT_EQ(nearest_tank(9).value, 9);
  EXPECT_EQ(nearest_tank(10).value, 9);
  EXPECT_TRUE(nearest_tank(-1).clamped);
}

TEST(ProgressMath, AWinUnlocksTheNextLevelOnlyWhenItIsNew) {
  struct {
    int current, unlocked, expected;
  } cases[] = {
      {0, 0, 1},    // first win
      {3, 7, 7},    // replay of an older level changes nothing
      {7, 7, 8},
      {10, 10, 11}, // the last level opens "11": every button 0..10 open
      {10, 11, 11}, // replayed
      {11, 11, 11}, // past the last level nothing is written
      {INT_MAX, 3, 3},
  };
  for (const auto& c : cases)
    EXPECT_EQ(unlock_after_win(c.current, c.unlocked), c.expected) << c.current << "/" << c.unlocked;
  EXPECT_EQ(kMaxUnlocked, 11);
}

TEST(Identifiers, TankPurchaseKeysRunInSlotOrder) {
  for (size_t i = 0; i < keys::TankPurchase.size(); ++i)
    EXPECT_EQ(std::string(keys::TankPurchase[i]), "TankPurchase" + std::to_string(i + 1));
}

}  // namespace
}  // namespace tf::progress
