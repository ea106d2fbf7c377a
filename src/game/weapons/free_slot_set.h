#pragma once
// FreeSlotSet: a set of small indices that answers "the lowest index in the set" in a few word
// operations. Bits are kept in levels of 64-bit words; a bit of level k+1 says that word of
// level k is not empty, so insert, erase and lowest each touch one word per level (at most 4
// levels up to 16 million indices). The pool uses it to hand out the oldest free copy of a
// template without walking its list.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/pooled.h"

namespace tf {

class FreeSlotSet {
 public:
  static constexpr uint32_t kNone = UINT32_MAX;

  void insert(uint32_t index);
  void erase(uint32_t index);
  bool contains(uint32_t index) const;
  // The lowest index in the set, or kNone.
  uint32_t lowest() const;
  bool empty() const { return levels_.empty() || levels_.back()[0] == 0; }
  void clear() { levels_.clear(); }

 private:
  // Room for this many indices from the first insert on (two levels), so a pool of that many
  // copies never grows the set.
  static constexpr uint32_t kStartWords = 64;
  // Makes room for `index` at level 0 and keeps exactly one word at the top level.
  void grow(uint32_t index);
  // The engine's pool memory: a pool's first release of a template mid-battle takes a recycled
  // block rather than a fresh allocation.
  PooledVector<PooledVector<uint64_t>> levels_;
};

}  // namespace tf
