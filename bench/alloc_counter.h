#pragma once
// Counts every heap allocation of the benchmark program that includes it (once per program:
// it replaces the global operator new). The counting allocator pairs malloc with free on purpose.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace tf::bench {
inline std::atomic<uint64_t> g_allocations{0};
// Allocations made so far by the whole program.
inline uint64_t allocations() { return g_allocations.load(std::memory_order_relaxed); }
}  // namespace tf::bench

void* operator new(std::size_t n) {
  tf::bench::g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
