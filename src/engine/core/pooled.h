#pragma once
// Memory for the many small engine objects that come and go all battle long (scene objects,
// components and their physics parts): freed blocks are kept by size in one pool and handed out
// again, so a steady stream of clones and destructions allocates nothing once the pool has grown.
// Address-sanitizer builds use plain new and delete, so their checks still see every object.
#include <cstddef>
#include <new>
#include <vector>

namespace tf {

void* pooled_allocate(std::size_t size);
void pooled_deallocate(void* block, std::size_t size) noexcept;

// A base that gives a class (and all classes derived from it) pooled memory. Objects deleted
// through a base pointer need a virtual destructor, so the block's true size comes back.
struct PooledObject {
  static void* operator new(std::size_t size) { return pooled_allocate(size); }
  static void operator delete(void* block, std::size_t size) noexcept { pooled_deallocate(block, size); }
};

// A standard allocator over the same pool, for the small lists such objects own (their children,
// components, trail points): a list that dies with its object leaves its block for the next one.
template <typename T>
struct PooledAllocator {
  static_assert(alignof(T) <= alignof(std::max_align_t), "over-aligned types need their own allocator");
  using value_type = T;
  PooledAllocator() noexcept = default;
  template <typename U>
  PooledAllocator(const PooledAllocator<U>&) noexcept {}
  T* allocate(std::size_t n) {
    if (n > static_cast<std::size_t>(-1) / sizeof(T)) throw std::bad_array_new_length();
    return static_cast<T*>(pooled_allocate(n * sizeof(T)));
  }
  void deallocate(T* p, std::size_t n) noexcept { pooled_deallocate(p, n * sizeof(T)); }
  friend bool operator==(const PooledAllocator&, const PooledAllocator&) noexcept { return true; }
};

template <typename T>
using PooledVector = std::vector<T, PooledAllocator<T>>;

}  // namespace tf
