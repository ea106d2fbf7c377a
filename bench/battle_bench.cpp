// A whole battle headless: the busiest level played by the autoplay bot. Reports simulated seconds
// per real second (with the sight rays' near-part-first query and with whole rays, paired in one
// run), heap allocations per frame once the battle has run 10 s, the cost as the enemy count grows
// (copies of the busiest level with 10, 40 and 160 enemies) and the start-up to the first frame.
#include <benchmark/benchmark.h>

#include "alloc_counter.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>
#include <nlohmann/json.hpp>
#include <sstream>
#include <vector>

#include "engine/core/log.h"
#include "engine/physics/physics_module.h"
#include "engine/prefs/prefs.h"
#include "engine/setup.h"
#include "game/battle/player_health.h"
#include "game/core/identifiers.h"
#include "game/enemies/enemy_posts.h"
#include "game/enemies/sight_ray.h"
#include "game/menus/tank_selection.h"
#include "scenes/battle/battle_scene.h"
#include "scenes/common/level_data.h"
#include "scenes/scene_list.h"


namespace tf {

using Clock = std::chrono::steady_clock;

static double seconds_since(Clock::time_point t0) {
  return std::chrono::duration<double>(Clock::now() - t0).count();
}

// A level-`level + 1` battle, headless, played by the autoplay bot from seed `seed`; with `sturdy`
// the tank outlasts the measurement, so the battle stays busy the whole time.
static std::unique_ptr<World> start_battle(int level, uint64_t seed = 5, bool sturdy = true) {
  log().set_stderr(false);
  EngineConfig config;
  config.headless = true;
  config.seed = seed;
  config.data_dir = std::string(TF_SOURCE_DIR) + "/build/bench-data";
  auto world = create_engine(config);
  register_scenes(world->scenes());
  prefs(*world).set_int(keys::CurrentLevels, level);
  TankSelection::countingR = sturdy ? 9 : 0;
  battle_options().autoplay = true;
  world->load_scene_now(scenes::kBattleIndex);
  world->run_frame(1.0 / 60);
  if (PlayerHealth* ph = PlayerHealth::instance.get(); ph && sturdy) ph->CurrentHealth = 1000000000;
  return world;
}

// From nothing to the first frame of a level-11 battle, headless: the engine, the scenes, the
// battle's build and one frame. The first start in a process pays for what later ones reuse
// (shared textures, clip lengths, the ground's tree).
static void BM_StartupToFirstBattleFrame(benchmark::State& state) {
  double first = -1, total = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    auto world = start_battle(10);
    double s = seconds_since(t0);
    if (first < 0) first = s;
    total += s;
    state.PauseTiming();
    world.reset();
    state.ResumeTiming();
  }
  state.counters["first_ms"] = first * 1000;
  state.counters["later_ms"] = state.iterations() > 1 ? (total - first) * 1000 / double(state.iterations() - 1) : 0;
}
BENCHMARK(BM_StartupToFirstBattleFrame)->Unit(benchmark::kMillisecond)->Iterations(6);

// Simulated seconds per real second, one core, the busiest level (11: ten enemies).
// Each battle is timed alone; a shared machine's other work only ever slows a run, so the
// fastest of the runs is given beside their median.
static void BM_AutoplayBattleSpeed(benchmark::State& state) {
  std::vector<double> speeds;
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
    state.counters["frames"] = frames;
    speeds.push_back(world->time().real_time / real);
  }
  std::sort(speeds.begin(), speeds.end());
  state.counters["sim_per_real"] = speeds[speeds.size() / 2];
  state.counters["sim_per_real_fastest"] = speeds.back();
}
BENCHMARK(BM_AutoplayBattleSpeed)->Unit(benchmark::kMillisecond)->Iterations(5);

// Level 11 as a bot farm plays it: whole battles from seeds 1, 2 and 3, the tank as sturdy as
// the level makes it, each from its first frame to its result. Each battle is timed alone; per
// seed the median of the rounds, and all three battles' simulated seconds over their real ones.
static void BM_Level11Battles(benchmark::State& state) {
  std::vector<double> speeds[3];
  double sim = 0, real = 0;
  for (auto _ : state) {
    for (int s = 0; s < 3; ++s) {
      auto world = start_battle(10, uint64_t(s + 1), false);
      auto t0 = Clock::now();
      while (!world->quit_requested() && world->time().real_time < 300) world->run_frame(1.0 / 60);
      const double r = seconds_since(t0);
      speeds[s].push_back(world->time().real_time / r);
      sim += world->time().real_time;
      real += r;
    }
  }
  for (int s = 0; s < 3; ++s) {
    std::sort(speeds[s].begin(), speeds[s].end());
    state.counters["seed" + std::to_string(s + 1) + "_sim_per_real"] = speeds[s][speeds[s].size() / 2];
  }
  state.counters["sim_per_real"] = sim / real;
}
BENCHMARK(BM_Level11Battles)->Unit(benchmark::kMillisecond)->Iterations(3);

// Real seconds for `sim` simulated seconds of a started battle.
static double run_for(World& world, double sim) {
  auto t0 = Clock::now();
  const double end = world.time().real_time + sim;
  while (!world.quit_requested() && world.time().real_time < end) world.run_frame(1.0 / 60);
  return seconds_since(t0);
}

// The same 60 simulated seconds of level 11 with the sight rays' near part first and with whole
// rays, alternating, so both see the same machine load.
static void BM_SightQueryPaired(benchmark::State& state) {
  double near_first = 0, whole = 0;
  for (auto _ : state) {
    for (bool on : {true, false}) {
      auto world = start_battle(10);
      world->module<PhysicsModule>()->set_near_part_first(on);
      (on ? near_first : whole) += run_for(*world, 60);
    }
  }
  state.counters["near_first_sim_per_real"] = 60.0 * double(state.iterations()) / near_first;
  state.counters["whole_ray_sim_per_real"] = 60.0 * double(state.iterations()) / whole;
  state.counters["speedup"] = whole / near_first;
}
BENCHMARK(BM_SightQueryPaired)->Unit(benchmark::kMillisecond)->Iterations(3);

// The sight rays alone, in a frozen moment of level 11 after 10 s: from every sight ray and post
// toward the tank, near part first and whole rays: the time per ray.
static void BM_SightRaysFrozen(benchmark::State& state) {
  auto world = start_battle(10);
  run_for(*world, 10);
  std::vector<Vec3> from;
  for (SightRay* r : world->find_components<SightRay>()) from.push_back(r->transform().position());
  for (EnemyPost* p : world->find_components<EnemyPost>()) from.push_back(p->transform().position());
  SceneObject* tank = world->find_with_tag(tags::Player);
  if (!tank || from.empty()) {
    state.SkipWithError("no tank or no sight rays");
    return;
  }
  const Vec3 aim = tank->transform().position();
  auto* physics = world->module<PhysicsModule>();
  physics->set_near_part_first(state.range(0) != 0);
  size_t rays = 0, hits = 0;
  for (auto _ : state) {
    for (const Vec3& f : from) {
      const Vec3 to = aim - f;
      const float d = glm::length(to);
      RaycastHit hit;
      hits += raycast_expecting(*world, Ray{f, to / d}, d, hit);
      ++rays;
    }
  }
  state.counters["time_per_ray"] =
      benchmark::Counter(double(rays), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["rays"] = double(from.size());
  state.counters["hits_per_ray"] = double(hits) / double(rays ? rays : 1);
}
BENCHMARK(BM_SightRaysFrozen)->Arg(1)->Arg(0)->ArgNames({"near_first"});

// A copy of level 11 whose enemies are repeated (shifted across the map) up to `count`. Each copy
// keeps the loader's spacing: a place too near another placement (or off the map) is moved to
// the nearest free one on a 3 m spiral.
static std::string scaled_levels_folder(int count) {
  std::ifstream in(std::string(TF_SOURCE_DIR) + "/data/levels/level11.json");
  std::stringstream ss;
  ss << in.rdbuf();
  nlohmann::json level = nlohmann::json::parse(ss.str());
  const nlohmann::json base = level["enemies"];
  struct Placed {
    Vec2 at;
    float radius;
  };
  std::vector<Placed> placed;
  const auto& spawn = level["spawn"]["position"];
  placed.push_back({{spawn[0].get<float>(), spawn[2].get<float>()}, kSpawnRadius});
  for (const auto& b : level["bases"]) placed.push_back({{b["position"][0].get<float>(), b["position"][1].get<float>()}, kBaseRadius});
  // The level's props too: nothing may stand on a prop's core (2.5 m covers level 11's rocks and ruins).
  for (const char* list : {"trees", "rocks", "houses", "barricades", "ruins"})
    for (const auto& p : level["props"][list]) placed.push_back({{p["position"][0].get<float>(), p["position"][1].get<float>()}, 2.5f});
  auto free_at = [&](Vec2 p, float r) {
    if (p.x < -100 || p.x > 100 || p.y < -60 || p.y > 100) return false;
    for (const Placed& q : placed)
      if (glm::length(p - q.at) < q.radius + r + 0.5f) return false;
    return true;
  };
  nlohmann::json enemies = nlohmann::json::array();
  for (int i = 0; i < count; ++i) {
    nlohmann::json e = base[size_t(i) % base.size()];
    EnemyKind kind = EnemyKind::Tank;
    const std::string k = e["kind"].get<std::string>();
    if (k == "post") kind = EnemyKind::Post;
    else if (k == "soldier") kind = EnemyKind::Soldier;
    const float r = placement_radius(kind);
    const int copy = i / int(base.size());
    const float dx = float(copy % 4) * 40.f - 60.f + (copy == 0 ? 60.f : 0.f);
    const float dz = float(copy / 4) * 12.f - 18.f + (copy == 0 ? 18.f : 0.f);
    const Vec2 want{e["position"][0].get<float>() + dx, e["position"][1].get<float>() + dz};
    Vec2 at = want;
    for (int step = 1; !free_at(at, r) && step < 4000; ++step) {
      const float a = float(step) * 0.7f, d = 3.f * std::sqrt(float(step) / 3.f);
      at = want + Vec2(std::cos(a), std::sin(a)) * d;
    }
    placed.push_back({at, r});
    e["position"][0] = at.x;
    e["position"][1] = at.y;
    enemies.push_back(e);
  }
  level["enemies"] = enemies;
  std::string dir = std::string(TF_SOURCE_DIR) + "/build/bench-data/levels-" + std::to_string(count);
  std::filesystem::create_directories(dir);
  std::ofstream(dir + "/level11.json") << level.dump(2);
  return dir;
}

// Cost per simulated second with 10, 40 and 160 enemies on level 11's ground; the exponent k of
// cost ~ enemies^k from 10 to 160, the cost per enemy at 160 over that at 10, and the cost of an
// added enemy from 40 to 160 over that from 10 to 40.
static void BM_EnemyScaling(benchmark::State& state) {
  const int counts[3] = {10, 40, 160};
  double ms[3] = {0, 0, 0};
  for (auto _ : state) {
    for (int k = 0; k < 3; ++k) {
      setenv("TANKFRONT_LEVELS", scaled_levels_folder(counts[k]).c_str(), 1);
      auto world = start_battle(10);
      run_for(*world, 2);  // every enemy started
      ms[k] += run_for(*world, 20) * 1000 / 20;
    }
    unsetenv("TANKFRONT_LEVELS");
  }
  for (int k = 0; k < 3; ++k) {
    ms[k] /= double(state.iterations());
    state.counters["ms_per_sim_s_" + std::to_string(counts[k])] = ms[k];
  }
  state.counters["exponent"] = std::log(ms[2] / ms[0]) / std::log(16.0);
  state.counters["per_enemy_160_over_10"] = (ms[2] / 160) / (ms[0] / 10);
  // What each added enemy costs from 40 to 160 over what it costs from 10 to 40 (1: flat).
  state.counters["added_40_160_over_10_40"] = ((ms[2] - ms[1]) / 120) / ((ms[1] - ms[0]) / 30);
}
BENCHMARK(BM_EnemyScaling)->Unit(benchmark::kMillisecond)->Iterations(2);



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
