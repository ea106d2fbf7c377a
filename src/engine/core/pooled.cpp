#include "engine/core/pooled.h"

#include <algorithm>
#include <memory_resource>
#include <new>
#include <vector>

namespace tf {

namespace {

// Under AddressSanitizer blocks come from the plain heap, so the sanitizer sees every one. GCC
// announces it with __SANITIZE_ADDRESS__, clang through __has_feature.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPlainMemory = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kPlainMemory = true;
#else
constexpr bool kPlainMemory = false;
#endif
#else
constexpr bool kPlainMemory = false;
#endif

// The standard library's pools give a block the alignment its size allows, not the alignment
// asked for: a 24-byte block may sit on 8 bytes. Sizes rounded up to the largest fundamental
// alignment keep every block aligned for any type.
constexpr std::size_t pool_size(std::size_t size) {
  constexpr std::size_t a = alignof(std::max_align_t);
  return size ? (size + a - 1) / a * a : a;
}

// Takes each block size's first chunks at once (4 to 256 blocks a size, up to 256 KiB of them),
// so the first effect or list of a size in the middle of play finds its block ready instead of
// asking the heap for a chunk: a battle's frames stay free of allocations once it has started.
void take_first_chunks(std::pmr::memory_resource& r) {
  constexpr std::size_t kPerSize = 256 * 1024;
  std::vector<void*> blocks;
  blocks.reserve(256);
  for (std::size_t size = alignof(std::max_align_t); size <= 64 * 1024;
       size += size < 1024 ? alignof(std::max_align_t) : size / 2) {
    const std::size_t count = std::clamp<std::size_t>(kPerSize / size, 4, 256);
    blocks.clear();
    for (std::size_t i = 0; i < count; ++i) blocks.push_back(r.allocate(size, alignof(std::max_align_t)));
    for (void* b : blocks) r.deallocate(b, size, alignof(std::max_align_t));
  }
}

std::pmr::synchronized_pool_resource& pool() {
  // Made once and never destroyed: objects may be freed during static destruction.
  static auto* resource = [] {
    auto* r = new std::pmr::synchronized_pool_resource(std::pmr::pool_options{0, 64 * 1024});
    take_first_chunks(*r);
    return r;
  }();
  return *resource;
}

}  // namespace

void* pooled_allocate(std::size_t size) {
  if (kPlainMemory) return ::operator new(size);
  return pool().allocate(pool_size(size), alignof(std::max_align_t));
}

void pooled_deallocate(void* block, std::size_t size) noexcept {
  if (!block) return;
  if (kPlainMemory) {
    ::operator delete(block);
    return;
  }
  pool().deallocate(block, pool_size(size), alignof(std::max_align_t));
}

}  // namespace tf
