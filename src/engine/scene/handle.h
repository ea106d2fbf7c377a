#pragma once
// Generational handles: an index into a table plus a generation that changes when the slot is
// freed, so a stale handle never reaches a reused slot.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace tf {

struct Handle {
  uint32_t index = 0;
  uint32_t generation = 0;  // 0 means "no handle"
  bool operator==(const Handle&) const = default;
  explicit operator bool() const { return generation != 0; }
};

// Table of live objects (scene objects and components) by handle. Each table has a process-wide
// id, so a reference that outlives its world (a static one, say) finds no table and tests
// empty instead of reading freed memory.
class HandleTable {
 public:
  HandleTable();
  ~HandleTable();
  HandleTable(const HandleTable&) = delete;
  HandleTable& operator=(const HandleTable&) = delete;
  uint32_t id() const { return id_; }
  // The live table with this id, or nullptr once it is gone. Game thread only.
  static HandleTable* lookup(uint32_t id) { return id < known_count_ ? known_[id] : nullptr; }

  // Registers ptr; returns its handle.
  Handle add(void* ptr);
  // Frees the slot: every handle to it tests empty from now on.
  void remove(Handle h);
  // The pointer for a live handle, else nullptr.
  void* get(Handle h) const {
    if (h.index >= slots_.size()) return nullptr;
    const Slot& s = slots_[h.index];
    return s.generation == h.generation ? s.ptr : nullptr;
  }
  size_t live() const { return live_; }

 private:
  struct Slot {
    void* ptr = nullptr;
    uint32_t generation = 1;
  };
  // Room for a busy battle's objects and components, so their handles come and go without
  // growing the table.
  static constexpr size_t kReservedSlots = 16384;
  static std::vector<HandleTable*>& registry();
  // The registry's entries as they stand, for look-ups without the registry's call: plain
  // pointers, set before any table exists (no start-up order to rely on).
  static inline HandleTable* const* known_ = nullptr;
  static inline uint32_t known_count_ = 0;
  std::vector<Slot> slots_;
  std::vector<uint32_t> free_;
  size_t live_ = 0;
  uint32_t id_ = 0;
};

}  // namespace tf
