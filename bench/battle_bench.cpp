// A whole battle headless: the busiest level played by the autoplay bot. Reports simulated seconds
// per real second and heap allocations per frame once the battle has run 10 s.
#include <benchmark/benchmark.h>

#include "alloc_counter.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <new>

#include "engine/core/log.h"
#include "engine/physics/physics_module.h"
#include "engine/prefs/prefs.h"
#include "engine/setup.h"
#include "game/battle/player_health.h"
#include "game/core/identifiers.h"
#include "game/menus/tank_selection.h"
#include "scenes/battle/battle_scene.h"
#include "scenes/scene_list.h"


namespace tf {

static std::unique_ptr<World> start_battle(int level) {
  log().set_stderr(false);
  EngineConfig config;
  config.headless = true;
  config.seed = 5;
  config.data_dir = std::string(TF_SOURCE_DIR) + "/build/bench-data";
  auto world = create_engine(config);
  register_scenes(world->scenes());
  prefs(*world).set_int(keys::CurrentLevels, level);
  TankSelection::countingR = 9;
  battle_options().autoplay = true;
  world->load_scene_now(scenes::kBattleIndex);
  // The tank outlasts the measurement, so the battle stays busy the whole time.
  world->run_frame(1.0 / 60);
  if (PlayerHealth* ph = PlayerHealth::instance.get()) ph->CurrentHealth = 1000000000;
  return world;
}

// Simulated seconds per real second, one core, the busiest level (11: ten enemies).
static void BM_AutoplayBattleSpeed(benchmark::State& state) {
  for (auto _ : state) {
    auto world = start_battle(10);
    auto t0 = std::chrono::steady_clock::now();
    int frames = 0;
    while (!world->quit_requested() && world->time().real_time < 120) {
      world->run_frame(1.0 / 60);
      ++frames;
    }
    double real = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    state.counters["sim_seconds"] = world->time().real_time;
    state.counters["sim_per_real"] = world->time().real_time / real;
    state.counters["frames"] = frames;
  }
}
BENCHMARK(BM_AutoplayBattleSpeed)->Unit(benchmark::kMillisecond)->Iterations(3);

// Heap allocations per frame after the first 10 simulated seconds.
static void BM_BattleFrameAllocations(benchmark::State& state) {
  auto world = start_battle(10);
  for (int i = 0; i < 600 && !world->quit_requested(); ++i) world->run_frame(1.0 / 60);
  uint64_t before = tf::bench::allocations();
  uint64_t frames = 0;
  {
    tf::bench::SiteTrace trace;
    for (auto _ : state) {
      world->run_frame(1.0 / 60);
      ++frames;
    }
  }
  state.counters["allocs_per_frame"] =
      static_cast<double>(tf::bench::allocations() - before) / static_cast<double>(frames ? frames : 1);
}
BENCHMARK(BM_BattleFrameAllocations)->Unit(benchmark::kMicrosecond)->Iterations(1200);

}  // namespace tf

BENCHMARK_MAIN();
