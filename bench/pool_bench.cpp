// Weapon pool: one release and one acquire of a pooled copy, with every copy handed out but
// the one just released. The pool's per-template free index against a walk of every pooled
// object from the oldest (the plain way to find a free copy), in the same run.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/core/log.h"
#include "engine/scene/world.h"
#include "game/weapons/free_slot_set.h"
#include "game/weapons/object_pool_manager_tank.h"
#include "game/weapons/object_pool_tank.h"

namespace {

using namespace tf;

struct PoolScene {
  std::unique_ptr<World> world = std::make_unique<World>();
  ObjectPoolManagerTank* pool = nullptr;
  std::vector<SceneObject*> templates;
  std::vector<ObjectPoolTank*> copies;  // every copy, handed out

  PoolScene(int template_count, int copies_each) {
    log().set_stderr(false);
    pool = world->create_object("WeaponSystem")->add_component<ObjectPoolManagerTank>();
    world->run_frame(1.0 / 60);
    for (int t = 0; t < template_count; ++t) {
      SceneObject* tmpl = world->create_template("Bullet" + std::to_string(t));
      tmpl->add_component<ObjectPoolTank>();
      templates.push_back(tmpl);
    }
    // Interleaved, as a battle fires several weapons at once.
    for (int i = 0; i < copies_each; ++i)
      for (SceneObject* tmpl : templates)
        copies.push_back(pool->Instantiate(tmpl, {0, 0, 0}, quat_identity())->get_component<ObjectPoolTank>());
  }
};

// The copy a walk of the pool from its oldest entry finds for `tmpl`.
ObjectPoolTank* scan_for_free(const ObjectPoolManagerTank& pool, const SceneObject* tmpl) {
  for (long long i = 0, n = pool.used_count(); i < n; ++i) {
    ObjectPoolTank* p = pool.used_at(i);
    if (p && p->Prefab.get() == tmpl && !p->Active) return p;
  }
  return nullptr;
}

void run(benchmark::State& state, bool indexed) {
  PoolScene scene(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  const size_t n = scene.copies.size();
  size_t k = 0;
  for (auto _ : state) {
    // Copies are released in an order that spreads over the whole pool.
    k = (k + 389) % n;
    ObjectPoolTank* released = scene.copies[k];
    SceneObject* tmpl = released->Prefab.get();
    released->Destroying();
    if (indexed) {
      benchmark::DoNotOptimize(scene.pool->Instantiate(tmpl, {1, 0, 0}, quat_identity()));
    } else {
      ObjectPoolTank* p = scan_for_free(*scene.pool, tmpl);
      p->OnSpawn({1, 0, 0}, tmpl->transform().local_scale(), quat_identity(), tmpl, -1);
      benchmark::DoNotOptimize(p);
    }
  }
  state.counters["pooled"] = static_cast<double>(n);
}

// The free index alone (file a released copy, take the oldest free), without the engine's
// activation work that a real release and spawn also pay.
void BM_FreeIndexAlone(benchmark::State& state) {
  const uint32_t n = static_cast<uint32_t>(state.range(0));
  FreeSlotSet set;
  uint32_t k = 0;
  for (auto _ : state) {
    k = (k + 389) % n;
    set.insert(k);
    uint32_t got = set.lowest();
    set.erase(got);
    benchmark::DoNotOptimize(got);
  }
}
BENCHMARK(BM_FreeIndexAlone)->Arg(64)->Arg(1024)->Arg(4096)->Arg(1 << 20);

void BM_PoolIndexed(benchmark::State& state) { run(state, true); }
void BM_PoolLinearScan(benchmark::State& state) { run(state, false); }

// {templates, copies of each}
#define POOL_SIZES Args({1, 64})->Args({1, 256})->Args({1, 1024})->Args({1, 4096})->Args({16, 64})->Args({16, 256})
BENCHMARK(BM_PoolIndexed)->POOL_SIZES;
BENCHMARK(BM_PoolLinearScan)->POOL_SIZES;

}  // namespace

BENCHMARK_MAIN();
