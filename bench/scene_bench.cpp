// Scene core figures: tag lookups from the tag index against a scan of the scene, and heap
// allocations per frame in a steady scene with frame hooks, repeating calls and routines.
#include <benchmark/benchmark.h>

#include "alloc_counter.h"

#include <atomic>
#include <cstdlib>
#include <new>

#include "engine/core/log.h"
#include "engine/scene/world.h"


namespace tf {

class Spinner : public Component {
  TF_COMPONENT(Spinner)
 public:
  float angle = 0;
  int ticks = 0;
  void on_frame() override {
    angle += 90 * time().delta_time;
    transform().set_local_rotation(quat_from_euler({0, angle, 0}));
  }
  void Tick() { ++ticks; }
  Routine Pulse() {
    for (;;) {
      co_await wait_seconds(0.25f);
      ++ticks;
    }
  }
};
TF_COMPONENT_TYPE(Spinner) { t.handler("Tick", &Spinner::Tick); }

// 10 000 objects, 20 of them tagged "Enemy", spread through the scene.
static void fill(World& world) {
  for (int i = 0; i < 10000; ++i) {
    SceneObject* o = world.create_object("O" + std::to_string(i));
    if (i % 500 == 0) o->set_tag("Enemy");
  }
}

static void BM_TagIndexLookup(benchmark::State& state) {
  World world;
  fill(world);
  std::vector<SceneObject*> out;
  out.reserve(64);
  for (auto _ : state) {
    world.find_all_with_tag("Enemy", out);
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["found"] = static_cast<double>(out.size());
}
BENCHMARK(BM_TagIndexLookup);

static void BM_TagSceneScan(benchmark::State& state) {
  World world;
  fill(world);
  std::vector<SceneObject*> out;
  out.reserve(64);
  for (auto _ : state) {
    out.clear();
    world.for_each_object([&](SceneObject& o) {
      if (o.active_in_hierarchy() && o.tag() == "Enemy") out.push_back(&o);
    });
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["found"] = static_cast<double>(out.size());
}
BENCHMARK(BM_TagSceneScan);

static void BM_SteadyFrame1000(benchmark::State& state) {
  log().set_stderr(false);
  World world;
  for (int i = 0; i < 1000; ++i) {
    SceneObject* o = world.create_object("S" + std::to_string(i));
    auto* s = o->add_component<Spinner>();
    if (i % 2 == 0) s->call_repeating("Tick", 0.1f, 0.1f);
    if (i % 3 == 0) s->start_routine(s->Pulse());
  }
  for (int i = 0; i < 120; ++i) world.run_frame(1.0 / 60);  // warm up: containers reach their size
  uint64_t before = tf::bench::allocations();
  uint64_t frames = 0;
  for (auto _ : state) {
    world.run_frame(1.0 / 60);
    ++frames;
  }
  state.counters["allocs_per_frame"] =
      static_cast<double>(tf::bench::allocations() - before) / static_cast<double>(frames ? frames : 1);
}
BENCHMARK(BM_SteadyFrame1000)->Unit(benchmark::kMicrosecond);

}  // namespace tf

BENCHMARK_MAIN();
