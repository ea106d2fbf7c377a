// Preference store costs: a cached read (goal: 50 ns or less), a committed write with the WAL
// journal and synchronous=FULL on this machine's disk (goal: p99 of 2 ms or less), and a
// two-key atomic write. Write figures come as p50_us / p99_us counters.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/prefs/pref_store.h"

namespace {

namespace fs = std::filesystem;

// A store on the build's disk (not a RAM-backed /tmp), filled like the game's.
struct BenchStore {
  BenchStore() {
    tf::log().set_stderr(false);
    dir = fs::path(TF_SOURCE_DIR) / "build" / "bench-tmp" / "prefs";
    // Leftovers of an interrupted run go first, so each store starts empty and holds the same
    // keys.
    fs::remove_all(dir);
    store = tf::PrefStore::open(dir.string());
    const char* keys[] = {"CurrentLevels", "UnlockLevels", "KillPrice", "PlayerSet", "FlagSet",
                          "PlayerSelectionPanelCheck", "Sound", "Click"};
    for (const char* k : keys) store->set_int(k, 1);
    for (int i = 1; i <= 10; ++i) store->set_int("TankPurchase" + std::to_string(i), i % 2);
    store->set_string("playerName", "Commander");
  }
  ~BenchStore() {
    // A member outlives the destructor's body, so the store is closed by hand before its directory
    // is deleted.
    store.reset();
    fs::remove_all(dir);
  }
  fs::path dir;
  std::unique_ptr<tf::PrefStore> store;
};

void report_percentiles(benchmark::State& state, std::vector<double>& micros) {
  if (micros.empty()) return;
  std::sort(micros.begin(), micros.end());
  // The index is q times the count, cut to a whole number and capped at the last sample: with 2000
  // samples p50 reads index 1000 and p99 index 1980.
  auto at = [&](double q) { return micros[std::min(micros.size() - 1, static_cast<size_t>(q * micros.size()))]; };
  state.counters["p50_us"] = at(0.50);
  state.counters["p99_us"] = at(0.99);
  state.counters["max_us"] = micros.back();
}

void BM_CachedRead(benchmark::State& state) {
  BenchStore b;
  for (auto _ : state) benchmark::DoNotOptimize(b.store->get_int("KillPrice"));
}
BENCHMARK(BM_CachedRead);

void BM_CachedStringRead(benchmark::State& state) {
  BenchStore b;
  for (auto _ : state) benchmark::DoNotOptimize(b.store->get_string("playerName"));
}
BENCHMARK(BM_CachedStringRead);

// Times each write on its own, because the benchmark's own figure is a mean and hides slow
// commits. `write` gets a number that counts up from 1, so successive calls store different
// values, and returns false on failure.
template <typename Write>
void timed_writes(benchmark::State& state, Write write) {
  BenchStore b;
  std::vector<double> micros;
  // Room for more than the 2000 registered iterations, so the vector doesn't grow during the run.
  micros.reserve(4096);
  int32_t n = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    bool ok = write(*b.store, ++n);
    auto end = std::chrono::steady_clock::now();
    if (!ok) state.SkipWithError("write failed");
    micros.push_back(std::chrono::duration<double, std::micro>(end - start).count());
  }
  report_percentiles(state, micros);
}

void BM_CommittedWrite(benchmark::State& state) {
  timed_writes(state, [](tf::PrefStore& s, int32_t n) { return s.set_int("KillPrice", n); });
}
BENCHMARK(BM_CommittedWrite)->Iterations(2000)->Unit(benchmark::kMicrosecond);

void BM_AtomicTwoKeyWrite(benchmark::State& state) {
  timed_writes(state, [](tf::PrefStore& s, int32_t n) {
    // n & 1 alternates 1, 0, 1, so from the second call on both keys change in each write.
    return s.write_all({{"KillPrice", n}, {"TankPurchase3", n & 1}});
  });
}
BENCHMARK(BM_AtomicTwoKeyWrite)->Iterations(2000)->Unit(benchmark::kMicrosecond);

void BM_OpenStore(benchmark::State& state) {
  BenchStore b;
  // The filled directory stays, but its store is closed so that the timed open is the only one.
  // The opened store is a temporary, so closing it is timed too.
  b.store.reset();
  for (auto _ : state) benchmark::DoNotOptimize(tf::PrefStore::open(b.dir.string()));
}
BENCHMARK(BM_OpenStore)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
