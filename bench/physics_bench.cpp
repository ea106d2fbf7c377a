// Physics benchmarks: the engine's overhead over plain Bullet on the same scene (500 boxes
// falling on a heightfield for 10 s), ray casts per second against that scene, and reusing a
// pooled body against creating and destroying one.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>
#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/log.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics_module.h"
#include "engine/physics/raycast.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/terrain_collider.h"
#include "engine/scene/world.h"

namespace {

using namespace tf;

constexpr int kSamples = 65;
constexpr float kTerrainSize = 100;
constexpr int kBoxes = 500;
constexpr int kSteps = 500;  // 10 s at 0.02 s
constexpr float kStep = 0.02f;

std::vector<float> terrain_heights() {
  std::vector<float> h(size_t(kSamples) * kSamples);
  for (int j = 0; j < kSamples; ++j)
    for (int i = 0; i < kSamples; ++i)
      h[size_t(j) * kSamples + size_t(i)] = 2.f * std::sin(float(i) * 0.3f) * std::cos(float(j) * 0.25f);
  return h;
}

// Box i starts in a 10 x 10 grid of columns, 5 high, over the middle of the terrain.
Vec3 box_start(int i) {
  int layer = i / 100, k = i % 100;
  return {float(k % 10) * 2.5f - 11.25f, 6.f + float(layer) * 2.5f, float(k / 10) * 2.5f - 11.25f};
}

// The angular damping the engine derives from its default angular drag of 0.05 per second.
float default_angular_damping() { return 1.f - std::pow(1.f / (1.f + 0.05f * kStep), 1.f / kStep); }

// ---- plain Bullet

struct RawScene {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  std::vector<float> heights = terrain_heights();
  std::unique_ptr<btHeightfieldTerrainShape> terrain;
  btCollisionObject ground;
  std::vector<std::unique_ptr<btBoxShape>> shapes;
  std::vector<std::unique_ptr<btRigidBody>> bodies;

  RawScene() {
    world.setGravity(btVector3(0, -9.81f, 0));
    auto [lo, hi] = std::minmax_element(heights.begin(), heights.end());
    terrain = std::make_unique<btHeightfieldTerrainShape>(kSamples, kSamples, heights.data(), *lo, *hi, 1, false);
    float cell = kTerrainSize / float(kSamples - 1);
    terrain->setLocalScaling(btVector3(cell, 1, cell));
    ground.setCollisionShape(terrain.get());
    btTransform t;
    t.setIdentity();
    t.setOrigin(btVector3(0, (*lo + *hi) * 0.5f, 0));  // the engine's terrain corner sits at -50, 0, -50
    ground.setWorldTransform(t);
    ground.setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
    world.addCollisionObject(&ground, 1, -1);
    for (int i = 0; i < kBoxes; ++i) {
      auto shape = std::make_unique<btBoxShape>(btVector3(0.5f, 0.5f, 0.5f));
      btVector3 inertia;
      shape->calculateLocalInertia(1, inertia);
      btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, shape.get(), inertia);
      auto body = std::make_unique<btRigidBody>(info);
      Vec3 p = box_start(i);
      btTransform bt;
      bt.setIdentity();
      bt.setOrigin(btVector3(p.x, p.y, p.z));
      body->setWorldTransform(bt);
      body->setSleepingThresholds(0.1f, 0.1f);
      body->setDamping(0, default_angular_damping());
      world.addRigidBody(body.get(), 1, -1);
      shapes.push_back(std::move(shape));
      bodies.push_back(std::move(body));
    }
  }
  ~RawScene() {
    for (auto& b : bodies) world.removeRigidBody(b.get());
    world.removeCollisionObject(&ground);
  }
  void run() {
    for (int s = 0; s < kSteps; ++s) world.stepSimulation(kStep, 0, kStep);
  }
};

// ---- the same scene through the engine

struct EngineScene {
  std::unique_ptr<World> world = std::make_unique<World>(WorldOptions{1});
  PhysicsModule* physics = world->add_module(std::make_unique<PhysicsModule>());
  std::vector<SceneObject*> boxes;

  EngineScene() {
    SceneObject* ground = world->create_object("Terrain");
    ground->transform().set_position({-kTerrainSize / 2, 0, -kTerrainSize / 2});
    auto* t = ground->add_component<TerrainCollider>();
    t->heights = terrain_heights();
    t->samples_x = t->samples_z = kSamples;
    t->size_x = t->size_z = kTerrainSize;
    for (int i = 0; i < kBoxes; ++i) {
      SceneObject* o = world->create_object("Box");
      o->transform().set_position(box_start(i));
      o->add_component<RigidBody>();
      o->add_component<BoxCollider>();
      boxes.push_back(o);
    }
  }
  void run() {
    for (int s = 0; s < kSteps; ++s) world->run_frame(kStep);
  }
};

double seconds_of(auto&& fn) {
  auto t0 = std::chrono::steady_clock::now();
  fn();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void quiet() { log().set_stderr(false); }

// Both runs in each iteration, so the ratio compares like with like on this machine right now.
void BM_EngineOverRawBullet_500Boxes10s(benchmark::State& state) {
  quiet();
  double raw_total = 0, engine_total = 0, gap = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto raw = std::make_unique<RawScene>();
    auto engine = std::make_unique<EngineScene>();
    state.ResumeTiming();
    raw_total += seconds_of([&] { raw->run(); });
    engine_total += seconds_of([&] { engine->run(); });
    state.PauseTiming();
    // Same scene, same steps: the boxes should end up in the same places.
    for (int i = 0; i < kBoxes; ++i) {
      Vec3 a = engine->boxes[size_t(i)]->transform().position();
      const btVector3& b = raw->bodies[size_t(i)]->getWorldTransform().getOrigin();
      gap = std::max(gap, double(glm::length(a - Vec3(b.x(), b.y(), b.z()))));
    }
    raw.reset();
    engine.reset();
    state.ResumeTiming();
  }
  double n = double(state.iterations());
  state.counters["raw_s"] = raw_total / n;
  state.counters["engine_s"] = engine_total / n;
  state.counters["ratio"] = engine_total / raw_total;
  state.counters["max_gap_m"] = gap;
}
BENCHMARK(BM_EngineOverRawBullet_500Boxes10s)->Iterations(3)->Unit(benchmark::kMillisecond);

// Rays straight down on random points of the settled scene, first hit only / all hits.
void BM_Raycast(benchmark::State& state) {
  quiet();
  EngineScene scene;
  scene.run();
  Random rng(5);
  bool all = state.range(0) != 0;
  size_t hits = 0;
  for (auto _ : state) {
    Ray ray{{rng.range(-20.f, 20.f), 30, rng.range(-20.f, 20.f)}, {0, -1, 0}};
    if (all) {
      hits += raycast_all(*scene.world, ray).size();
    } else {
      RaycastHit hit;
      hits += raycast(*scene.world, ray, hit);
    }
  }
  state.SetItemsProcessed(int64_t(state.iterations()));
  state.counters["rays_per_s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["hits_per_ray"] = double(hits) / double(state.iterations());
}
BENCHMARK(BM_Raycast)->Arg(0)->Arg(1)->ArgNames({"all"});

// A shell: a body with a box, put back into the world at a new place.
struct PoolScene {
  std::unique_ptr<World> world = std::make_unique<World>(WorldOptions{1});
  PhysicsModule* physics = world->add_module(std::make_unique<PhysicsModule>());
  SceneObject* shell_template = nullptr;
  PoolScene() {
    shell_template = world->create_template("Shell");
    shell_template->add_component<RigidBody>();
    shell_template->add_component<BoxCollider>()->size = {0.2f, 0.2f, 0.6f};
    SceneObject* floor = world->create_object("Floor");
    floor->add_component<BoxCollider>()->size = {100, 1, 100};
  }
};

void BM_PooledBodyReuse(benchmark::State& state) {
  quiet();
  PoolScene scene;
  SceneObject* shell = scene.world->clone(*scene.shell_template);
  float x = 0;
  for (auto _ : state) {
    shell->set_active(false);
    shell->transform().set_position({x = x > 40 ? 0 : x + 0.1f, 3, 0});
    shell->set_active(true);
    scene.physics->flush();  // into the world, as the next step or query would
    scene.world->run_frame(0);
  }
}
BENCHMARK(BM_PooledBodyReuse);

void BM_BodyCreateDestroy(benchmark::State& state) {
  quiet();
  PoolScene scene;
  float x = 0;
  for (auto _ : state) {
    SceneObject* shell = scene.world->clone(*scene.shell_template, Vec3(x = x > 40 ? 0 : x + 0.1f, 3, 0),
                                            quat_identity());
    scene.physics->flush();
    scene.world->destroy(shell);
    scene.world->run_frame(0);  // destruction happens at the end of the frame
  }
}
BENCHMARK(BM_BodyCreateDestroy);

}  // namespace

BENCHMARK_MAIN();
