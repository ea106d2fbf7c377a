// The engine's reused lists: the ring of kept records, the per-level working lists and lists in
// the object pool's memory.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/pooled.h"
#include "engine/core/ring_buffer.h"
#include "engine/core/scratch.h"

namespace tf::testing {
namespace {

std::string contents(const RingBuffer<std::string>& ring) {
  std::string out;
  for (const std::string& s : ring) out += s + ",";
  return out;
}

TEST(RingBufferTest, KeepsOrderThroughWrapsAndGrowth) {
  RingBuffer<std::string> ring;
  EXPECT_TRUE(ring.empty());
  ring.pop_front();  // nothing to drop: no effect
  for (int i = 0; i < 6; ++i) ring.push_back("s" + std::to_string(i));
  for (int i = 0; i < 4; ++i) ring.pop_front();
  // The head now sits inside the block; growing past its size must keep the order.
  for (int i = 6; i < 20; ++i) ring.push_back("s" + std::to_string(i));
  ASSERT_EQ(ring.size(), 16u);
  EXPECT_EQ(ring.front(), "s4");
  EXPECT_EQ(ring.back(), "s19");
  for (size_t i = 0; i < ring.size(); ++i) ASSERT_EQ(ring[i], "s" + std::to_string(i + 4));
  ring.clear();
  EXPECT_EQ(contents(ring), "");
  ring.push_back("again");
  EXPECT_EQ(contents(ring), "again,");
}

TEST(RingBufferTest, ASlotHandedOutAgainKeepsItsMemory) {
  RingBuffer<std::string> ring;
  for (int i = 0; i < 8; ++i) ring.push_back(std::string(100, static_cast<char>('a' + i)));
  // A full ring that drops its oldest and takes a new one hands out the dropped slot.
  const char* oldest = ring.front().data();
  ring.pop_front();
  std::string& slot = ring.push_back();
  slot.assign("short");
  EXPECT_EQ(slot.data(), oldest);
  EXPECT_EQ(ring.front(), std::string(100, 'b'));
  EXPECT_EQ(ring.back(), "short");
}

TEST(ScratchListsTest, EachNestingLevelHasItsOwnListAndKeepsIt) {
  ScratchLists<int> lists;
  const int* outer_block = nullptr;
  {
    auto outer = lists.borrow();
    outer->assign({1, 2, 3});
    outer_block = outer->data();
    {
      auto inner = lists.borrow();  // a hook inside the walk borrows again
      inner->clear();
      for (int i = 0; i < 1000; ++i) inner->push_back(i);
      auto third = lists.borrow();  // a deeper level added while two are out
      third->assign(50, 7);
    }
    EXPECT_EQ(*outer, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(outer->data(), outer_block);
  }
  auto again = lists.borrow();
  EXPECT_EQ(again->data(), outer_block);  // the first level's memory is reused
}

TEST(PooledMemoryTest, ListsWorkAndImpossibleSizesAreRefused) {
  PooledVector<std::string> names(10, std::string(40, 'n'));
  names.push_back("last");
  EXPECT_EQ(names[9], std::string(40, 'n'));
  EXPECT_EQ(names.back(), "last");
  EXPECT_THROW(PooledAllocator<int>().allocate(static_cast<std::size_t>(-1)), std::bad_array_new_length);
}

// Every block is aligned for any type, whatever its size (the standard pools align a block only as
// far as its size allows: 24 bytes could sit on 8).
TEST(PooledMemoryTest, EveryBlockHasTheLargestFundamentalAlignment) {
  std::vector<std::pair<void*, std::size_t>> blocks;
  for (std::size_t size = 0; size <= 600; ++size)
    for (int copy = 0; copy < 3; ++copy) blocks.emplace_back(pooled_allocate(size), size);
  for (const auto& [block, size] : blocks) {
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % alignof(std::max_align_t), 0u) << size << " bytes";
    pooled_deallocate(block, size);
  }
}

}  // namespace
}  // namespace tf::testing
