// A battle-sized firefight: eight armed tanks firing continuously at a line of enemies, a few
// hundred live projectiles, impacts and explosions with debris. Figures: the cost of one frame
// of one physics step (hooks, physics, contacts, damage, effects, GUI), the live projectiles,
// and heap allocations per frame once the pool is warm.
#include <benchmark/benchmark.h>

#include "alloc_counter.h"

#include <atomic>
#include <climits>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "engine/audio/audio_module.h"
#include "engine/backends/null/audio_null.h"
#include "engine/backends/null/ui_null.h"
#include "engine/core/log.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics_module.h"
#include "engine/render/camera.h"
#include "scenes/content/models.h"
#include "engine/scene/world.h"
#include "engine/ui/slider.h"
#include "engine/ui/ui_module.h"
#include "game/battle/damage_manager_tank.h"
#include "game/core/identifiers.h"
#include "game/weapons/object_pool_manager_tank.h"
#include "game/weapons/object_pool_tank.h"
#include "game/weapons/weapon_controller_tank.h"
#include "game/weapons/weapon_launcher_tank.h"
#include "game/weapons/weapon_system.h"
#include "game/weapons/weapon_templates.h"


namespace tf {
namespace {

constexpr double kStep = 0.02;  // one physics step per frame

struct Firefight {
  std::unique_ptr<World> world = std::make_unique<World>();
  std::vector<WeaponControllerTank*> tanks;
  weapon_templates::WeaponTemplates t;

  Firefight() {
    log().set_stderr(false);
    WeaponSystem::Pool = nullptr;
    WeaponSystem::Finder = nullptr;
    World& w = *world;
    w.add_module(std::make_unique<PhysicsModule>());
    w.add_module(std::make_unique<UiModule>(std::make_unique<NullUi>()));
    w.add_module(std::make_unique<AudioModule>(std::make_unique<NullAudio>()));
    SceneObject* cam = w.create_object("Main Camera");
    cam->set_tag(tags::MainCamera);
    cam->transform().set_position({0, 20, -40});
    cam->add_component<Camera>();
    weapon_templates::add_camera_shaker(*cam);
    SceneObject* ground = w.create_object("Ground");
    ground->transform().set_position({0, -0.5f, 60});
    ground->add_component<BoxCollider>()->size = {400, 1, 400};
    weapon_templates::build_weapon_system(w);
    t = weapon_templates::build(w);
    for (int i = 0; i < 6; ++i) enemy(i);
    ModelBuilder models(w);
    for (int i = 0; i < 8; ++i) {
      SceneObject* tank = models.tank("Tank" + std::to_string(i), {0.3f, 0.5f, 0.2f, 1});
      tank->set_tag(tags::Player);
      tank->transform().set_position({static_cast<float>(i - 4) * 6, 0, 0});
      tank->add_component<BoxCollider>()->size = {2.5f, 1.5f, 3.6f};
      WeaponControllerTank* c = weapon_templates::arm_tank(w, t, *tank, i);
      // The heaviest weapon of each loadout, firing as fast as its gate allows, never empty.
      c->CurrentWeapon = 0;
      for (auto& l : c->WeaponLists) {
        l->FireRate = 0.02f;
        l->InfinityAmmo = true;
        l->Spread = 4;
      }
      tanks.push_back(c);
    }
  }

  void enemy(int i) {
    SceneObject* e = world->create_object("Enemy" + std::to_string(i));
    e->set_tag(tags::Enemy);
    e->transform().set_position({static_cast<float>(i - 3) * 10, 2, 110});
    e->add_component<BoxCollider>()->size = {6, 4, 4};
    auto* r = e->add_component<DamageManagerTank>();
    r->HP = INT_MAX;  // they stand the whole run
    r->sd = world->create_object("Bar", e)->add_component<Slider>();
  }

  void frame() {
    // The indexed call: the fire button's LaunchWeapon() also writes a log line per call.
    for (WeaponControllerTank* c : tanks) c->LaunchWeapon(c->CurrentWeapon);
    world->run_frame(kStep);
  }

  int live_projectiles() const {
    int n = 0;
    ObjectPoolManagerTank* pool = WeaponSystem::Pool.get();
    for (long long i = 0; pool && i < pool->used_count(); ++i) {
      ObjectPoolTank* p = pool->used_at(i);
      if (!p || !p->Active) continue;
      SceneObject* kind = p->Prefab.get();
      n += kind && kind->tag() == weapon_templates::kProjectileTag;
    }
    return n;
  }
};

void BM_FirefightStep(benchmark::State& state) {
  Firefight f;
  for (int i = 0; i < 500; ++i) f.frame();  // 10 s: the pool and every container are warm
  uint64_t before = tf::bench::allocations();
  uint64_t frames = 0;
  int64_t live = 0;
  {
    tf::bench::SiteTrace trace;
    for (auto _ : state) {
      f.frame();
      ++frames;
      state.PauseTiming();
      live += f.live_projectiles();
      state.ResumeTiming();
    }
  }
  const double n = static_cast<double>(frames ? frames : 1);
  state.counters["allocs_per_frame"] = static_cast<double>(tf::bench::allocations() - before) / n;
  state.counters["live_projectiles"] = static_cast<double>(live) / n;
  state.counters["pooled_objects"] = static_cast<double>(WeaponSystem::Pool->used_count());
  WeaponSystem::Pool = nullptr;
  WeaponSystem::Finder = nullptr;
}
BENCHMARK(BM_FirefightStep)->Unit(benchmark::kMicrosecond)->Iterations(1500);

}  // namespace
}  // namespace tf

BENCHMARK_MAIN();
