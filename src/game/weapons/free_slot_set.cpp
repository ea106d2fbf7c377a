/*
 * Insert and erase climb from level 0 and stop as soon as the levels above are already right,
 * while lowest descends from the single top word, taking the lowest set bit at each level. All of
 * them rely on one rule: a summary bit is set exactly when the word it stands for holds a bit.
 */
#include "game/weapons/free_slot_set.h"

#include <bit>

namespace tf {

// Needs at least one level, which insert provides. Index 4096 needs 65 words at level 0, so level
// 1 grows to two words and a third level of one word is put on top.
void FreeSlotSet::grow(uint32_t index) {
  size_t words = (static_cast<size_t>(index) >> 6) + 1;
  for (size_t level = 0;; ++level) {
    if (level == levels_.size()) {
      // A new level on top: mark the words of the level below that hold bits.
      const PooledVector<uint64_t>& below = levels_[level - 1];
      PooledVector<uint64_t> up((below.size() + 63) / 64, 0);
      for (size_t w = 0; w < below.size(); ++w)
        if (below[w]) up[w >> 6] |= uint64_t{1} << (w & 63);
      levels_.push_back(std::move(up));
    } else if (levels_[level].size() < words) {
      levels_[level].resize(words, 0);
    }
    if (levels_[level].size() == 1) {
      levels_.resize(level + 1);
      return;
    }
    words = (levels_[level].size() + 63) / 64;
  }
}

void FreeSlotSet::insert(uint32_t index) {
  // kNone is what lowest returns for an empty set, so it can't be a member.
  if (index == kNone) return;
  if (levels_.empty()) {
    levels_.reserve(4);
    levels_.emplace_back(kStartWords, 0);
    levels_.emplace_back(1, 0);
  }
  grow(index);
  uint32_t i = index;
  for (auto& level : levels_) {
    uint64_t& word = level[i >> 6];
    bool was_empty = word == 0;
    word |= uint64_t{1} << (i & 63);
    if (!was_empty) return;  // the levels above already mark this word
    i >>= 6;
  }
}

void FreeSlotSet::erase(uint32_t index) {
  // Also keeps an index beyond the stored words from reaching the lookup below.
  if (!contains(index)) return;
  uint32_t i = index;
  for (auto& level : levels_) {
    uint64_t& word = level[i >> 6];
    word &= ~(uint64_t{1} << (i & 63));
    if (word != 0) return;  // still not empty: the levels above stay marked
    i >>= 6;
  }
}

bool FreeSlotSet::contains(uint32_t index) const {
  if (levels_.empty() || (index >> 6) >= levels_[0].size()) return false;
  return (levels_[0][index >> 6] >> (index & 63)) & 1;
}

uint32_t FreeSlotSet::lowest() const {
  if (empty()) return kNone;
  uint32_t i = 0;
  for (size_t level = levels_.size(); level-- > 0;) {
    // Never zero here, since a marked word holds a bit. For 130 alone, level 1 gives 2 and level 0
    // gives 2 * 64 + 2.
    uint64_t word = levels_[level][i];
    i = i * 64 + static_cast<uint32_t>(std::countr_zero(word));
  }
  return i;
}

}  // namespace tf
