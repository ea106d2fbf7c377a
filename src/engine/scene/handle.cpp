#include "engine/scene/handle.h"

namespace tf {

std::vector<HandleTable*>& HandleTable::registry() {
  // Slot 0 stays empty: id 0 means "no table".
  static std::vector<HandleTable*> tables(1, nullptr);
  return tables;
}

HandleTable::HandleTable() {
  // Ids are never reused, so a stale id can never name a newer table.
  std::vector<HandleTable*>& r = registry();
  id_ = static_cast<uint32_t>(r.size());
  r.push_back(this);
  known_ = r.data();
  known_count_ = static_cast<uint32_t>(r.size());
  slots_.reserve(kReservedSlots);
  free_.reserve(kReservedSlots);
}

HandleTable::~HandleTable() { registry()[id_] = nullptr; }

Handle HandleTable::add(void* ptr) {
  uint32_t index;
  if (!free_.empty()) {
    index = free_.back();
    free_.pop_back();
  } else {
    index = static_cast<uint32_t>(slots_.size());
    slots_.push_back({});
    // Every slot may come back to the free list: it grows with the table, never on a release.
    if (free_.capacity() < slots_.capacity()) free_.reserve(slots_.capacity());
  }
  slots_[index].ptr = ptr;
  ++live_;
  return {index, slots_[index].generation};
}

void HandleTable::remove(Handle h) {
  if (h.index >= slots_.size() || slots_[h.index].generation != h.generation) return;
  Slot& s = slots_[h.index];
  s.ptr = nullptr;
  // Generations skip 0, which means "no handle"; wrapping after 4e9 reuses is harmless.
  s.generation = s.generation == UINT32_MAX ? 1 : s.generation + 1;
  free_.push_back(h.index);
  --live_;
}

}  // namespace tf
