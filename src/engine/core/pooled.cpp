#include "engine/core/pooled.h"

#include <memory_resource>
#include <new>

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

std::pmr::synchronized_pool_resource& pool() {
  // Made once and never destroyed: objects may be freed during static destruction.
  static auto* resource = new std::pmr::synchronized_pool_resource(std::pmr::pool_options{0, 64 * 1024});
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
