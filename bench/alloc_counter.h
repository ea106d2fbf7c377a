#pragma once
// Counts every heap allocation of the benchmark program that includes it (once per program): it
// replaces the C allocation functions, forwarding to the C library's own, so C++ allocations,
// the physics library's and every other library's are all counted.
//
// With TF_ALLOC_SITES=N in the environment, a benchmark that wraps its measured part in
// SiteTrace prints the N call stacks that allocated most often inside it (frames as
// "module(+offset)"; `addr2line -f -C -e module offset` names them in a build with debug info).
#include <execinfo.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* block, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
void __libc_free(void* block);
}

namespace tf::bench {
inline std::atomic<uint64_t> g_allocations{0};
// Allocations made so far by the whole program.
inline uint64_t allocations() { return g_allocations.load(std::memory_order_relaxed); }

struct AllocSite {
  static constexpr int kDepth = 24;
  void* frames[kDepth];
  int depth;
  uint64_t count;
};
inline constexpr int kMaxSites = 512;
inline AllocSite g_sites[kMaxSites];
inline int g_site_count = 0;
inline std::atomic<bool> g_tracing{false};
inline thread_local bool t_in_trace = false;

inline void record_site() {
  if (!g_tracing.load(std::memory_order_relaxed) || t_in_trace) return;
  t_in_trace = true;  // backtrace itself may allocate
  AllocSite s{};
  s.depth = backtrace(s.frames, AllocSite::kDepth);
  for (int i = 0; i < g_site_count; ++i) {
    AllocSite& o = g_sites[i];
    if (o.depth == s.depth && std::memcmp(o.frames, s.frames, sizeof(void*) * s.depth) == 0) {
      ++o.count;
      t_in_trace = false;
      return;
    }
  }
  if (g_site_count < kMaxSites) {
    s.count = 1;
    g_sites[g_site_count++] = s;
  }
  t_in_trace = false;
}

inline void count_allocation() {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  record_site();
}

// Records allocation stacks while alive when TF_ALLOC_SITES is set; prints the top ones at the end.
class SiteTrace {
 public:
  SiteTrace() {
    const char* n = std::getenv("TF_ALLOC_SITES");
    top_ = n ? std::atoi(n) : 0;
    if (top_ <= 0) return;
    void* warm[2];
    backtrace(warm, 2);  // the first call loads the unwinder, which allocates
    g_site_count = 0;
    g_tracing = true;
  }
  ~SiteTrace() {
    if (top_ <= 0) return;
    g_tracing = false;
    std::sort(g_sites, g_sites + g_site_count,
              [](const AllocSite& a, const AllocSite& b) { return a.count > b.count; });
    for (int i = 0; i < std::min(top_, g_site_count); ++i) {
      std::fprintf(stderr, "-- %llu allocations from:\n", static_cast<unsigned long long>(g_sites[i].count));
      std::fflush(stderr);
      // Frame 0 is the counting code itself.
      backtrace_symbols_fd(g_sites[i].frames + 1, g_sites[i].depth - 1, STDERR_FILENO);
    }
  }
  SiteTrace(const SiteTrace&) = delete;
  SiteTrace& operator=(const SiteTrace&) = delete;

 private:
  int top_ = 0;
};
}  // namespace tf::bench

extern "C" {
void* malloc(std::size_t size) noexcept {
  tf::bench::count_allocation();
  return __libc_malloc(size);
}
void* calloc(std::size_t count, std::size_t size) noexcept {
  tf::bench::count_allocation();
  return __libc_calloc(count, size);
}
void* realloc(void* block, std::size_t size) noexcept {
  tf::bench::count_allocation();
  return __libc_realloc(block, size);
}
void* memalign(std::size_t alignment, std::size_t size) noexcept {
  tf::bench::count_allocation();
  return __libc_memalign(alignment, size);
}
void* aligned_alloc(std::size_t alignment, std::size_t size) noexcept {
  tf::bench::count_allocation();
  return __libc_memalign(alignment, size);
}
int posix_memalign(void** out, std::size_t alignment, std::size_t size) noexcept {
  if (alignment % sizeof(void*) != 0 || (alignment & (alignment - 1)) != 0) return EINVAL;
  tf::bench::count_allocation();
  void* block = __libc_memalign(alignment, size);
  if (!block) return ENOMEM;
  *out = block;
  return 0;
}
void free(void* block) noexcept { __libc_free(block); }
}
