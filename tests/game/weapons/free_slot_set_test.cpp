// FreeSlotSet against a plain ordered set, across enough indices to need several levels.
#include <gtest/gtest.h>

#include <set>

#include "game/weapons/free_slot_set.h"

namespace tf {
namespace {

TEST(FreeSlotSet, LowestMatchesAnOrderedSetUnderRandomInsertAndErase) {
  for (uint32_t range : {70u, 5000u, 300000u}) {
    FreeSlotSet set;
    std::set<uint32_t> ref;
    uint32_t seed = range;
    auto next = [&seed] { seed = seed * 1664525u + 1013904223u; return seed >> 4; };
    for (int op = 0; op < 20000; ++op) {
      uint32_t i = next() % range;
      switch (next() % 3) {
        case 0:
        case 1: set.insert(i); ref.insert(i); break;
        default:
          // Mostly take the lowest, as the pool does.
          if (!ref.empty() && next() % 2) i = *ref.begin();
          set.erase(i);
          ref.erase(i);
      }
      ASSERT_EQ(set.lowest(), ref.empty() ? FreeSlotSet::kNone : *ref.begin()) << "range " << range << " op " << op;
      ASSERT_EQ(set.contains(i), ref.count(i) == 1);
      ASSERT_EQ(set.empty(), ref.empty());
    }
  }
}

TEST(FreeSlotSet, GrowingKeepsWhatWasThere) {
  FreeSlotSet set;
  set.insert(3);
  set.insert(100000);  // adds words and levels above the existing ones
  EXPECT_EQ(set.lowest(), 3u);
  set.erase(3);
  EXPECT_EQ(set.lowest(), 100000u);
  set.erase(100000);
  set.erase(999999);  // never inserted, beyond the end
  EXPECT_TRUE(set.empty());
  EXPECT_EQ(set.lowest(), FreeSlotSet::kNone);
}

}  // namespace
}  // namespace tf
