#pragma once
// Memory for the many small engine objects that come and go all battle long (scene objects,
// components and their physics parts): freed blocks are kept by size in one pool and handed out
// again, so a steady stream of clones and destructions allocates nothing once the pool has grown.
// Address-sanitizer builds use plain new and delete, so their checks still see every object.
#include <cstddef>

namespace tf {

void* pooled_allocate(std::size_t size);
void pooled_deallocate(void* block, std::size_t size) noexcept;

// A base that gives a class (and all classes derived from it) pooled memory. Objects deleted
// through a base pointer need a virtual destructor, so the block's true size comes back.
struct PooledObject {
  static void* operator new(std::size_t size) { return pooled_allocate(size); }
  static void operator delete(void* block, std::size_t size) noexcept { pooled_deallocate(block, size); }
};

}  // namespace tf
