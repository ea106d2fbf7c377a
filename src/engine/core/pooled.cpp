/*
 * Serves blocks from one process-wide, internally locked pool, or from plain new and delete when
 * kPlainMemory is set. A block must be given back with the size it was requested with.
 */
#include "engine/core/pooled.h"

#include <memory_resource>
#include <new>

namespace tf {

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPlainMemory = true;
#else
constexpr bool kPlainMemory = false;
#endif

std::pmr::synchronized_pool_resource& pool() {
  // Made once and never destroyed: objects may be freed during static destruction.
  static auto* resource = new std::pmr::synchronized_pool_resource(std::pmr::pool_options{0, 64 * 1024});
  return *resource;
}

}  // namespace

void* pooled_allocate(std::size_t size) {
  if (kPlainMemory) return ::operator new(size);
  // A zero size is served as 1 byte; pooled_deallocate repeats this mapping, because the pool must
  // be told the size it handed out.
  return pool().allocate(size ? size : 1, alignof(std::max_align_t));
}

void pooled_deallocate(void* block, std::size_t size) noexcept {
  if (!block) return;
  if (kPlainMemory) {
    ::operator delete(block);
    return;
  }
  pool().deallocate(block, size ? size : 1, alignof(std::max_align_t));
}

}  // namespace tf
