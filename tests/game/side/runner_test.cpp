// The tile runner and its pool: the track it lays, the speed it keeps, and what it does with too
// few templates or bad values.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

#include "engine/audio/sound_source.h"
#include "game/side/pool_manager.h"
#include "game/side/runner.h"
#include "side_fixture.h"

namespace tf::testing {

namespace {

class Track : public SideWorld {
 protected:
  void SetUp() override {
    SideWorld::SetUp();
    cam = camera_at({0, 3, -8}, {0, 0, 10});
    pool = world->create_object("Pool")->add_component<PoolManager>();
    SceneObject* o = world->create_object("Runner");
    sound = o->add_component<SoundSource>();
    runner = o->add_component<Runner>();
  }
  SceneObject* tile(const std::string& name) { return world->create_template(name); }
  void tiles(std::initializer_list<SceneObject*> list) {
    for (SceneObject* t : list) runner->Tiles.emplace_back(t);
  }
  // Runs frames, recording the template of each tile laid.
  std::vector<int32_t> run_laying(int frames) {
    std::vector<int32_t> laid;
    float z = runner->next_tile_z();
    for (int i = 0; i < frames; ++i) {
      step();
      if (runner->next_tile_z() != z) laid.push_back(runner->last_tile());
      z = runner->next_tile_z();
    }
    return laid;
  }
  // Active copies standing at z.
  int copies_at(float z) {
    int n = 0;
    world->for_each_object([&](SceneObject& o) {
      n += o.active_self() && o.name() != "Runner" && o.name() != "Pool" && o.name() != "Main Camera" &&
           std::fabs(o.transform().position().z - z) < 1e-3f;
    });
    return n;
  }
  Camera* cam = nullptr;
  PoolManager* pool = nullptr;
  SoundSource* sound = nullptr;
  Runner* runner = nullptr;
};

}  // namespace

TEST_F(Track, LaysTwoTilesThenTheThirdOnceTheRunnerMoves) {
  SceneObject* a = tile("A");
  SceneObject* b = tile("B");
  tiles({a, b});
  step();
  EXPECT_EQ(runner->next_tile_z(), 100);
  EXPECT_EQ(copies_at(0), 1);
  EXPECT_EQ(copies_at(50), 1);
  EXPECT_EQ(pool->pool_size(PoolManager::identity(*a)), 2u);
  runner->speed = 0.5f;
  step();  // it moves off z = 0 at the end of this frame
  EXPECT_EQ(runner->next_tile_z(), 100);
  step();
  EXPECT_EQ(runner->next_tile_z(), 150) << "laid in the first frame that starts past z = 0";
  EXPECT_EQ(copies_at(100), 1);
}

// No template twice in a row: with three the draw picks among the other two, with two they
// alternate; with one (or copies of one) it repeats instead of drawing for ever.
TEST_F(Track, NeverTheSameTemplateTwiceInARow) {
  SceneObject* a = tile("A");
  SceneObject* b = tile("B");
  SceneObject* c = tile("C");
  struct Case { std::vector<SceneObject*> list; bool repeats; size_t distinct; } cases[] = {
      {{a, b, c}, false, 3}, {{a, b}, false, 2}, {{a, b, a, a}, false, 2}, {{a}, true, 1}, {{a, a, a}, true, 1}};
  pointer({640, 360}, "down");  // held: full speed throughout
  world->destroy(&runner->object());  // the fixture's runner, without tiles
  step();
  mark_log();
  for (const Case& k : cases) {
    runner = world->create_object("Runner")->add_component<Runner>();
    for (SceneObject* t : k.list) runner->Tiles.emplace_back(t);
    runner->speed = 1;
    std::vector<int32_t> laid = run_laying(600);  // a speed of 1 a frame lays a tile every 50 frames
    ASSERT_GE(laid.size(), 10u);
    std::set<int32_t> seen(laid.begin(), laid.end());
    EXPECT_EQ(seen.size(), k.distinct);
    bool any_repeat = false;
    for (size_t i = 1; i < laid.size(); ++i) any_repeat = any_repeat || laid[i] == laid[i - 1];
    EXPECT_EQ(any_repeat, k.repeats) << k.list.size() << " templates";
    world->destroy(&runner->object());
    step();
  }
  EXPECT_EQ(log_count(LogLevel::Warning), 0u);
}

TEST_F(Track, NoTemplatesLayNothingWithOneWarning) {
  runner->Tiles.emplace_back(nullptr);
  runner->speed = 1;
  step(200);
  EXPECT_EQ(runner->next_tile_z(), 0);
  EXPECT_EQ(log_count(LogLevel::Warning), 1u);
  EXPECT_TRUE(log_has("no tile templates"));
  EXPECT_EQ(log_count(LogLevel::Error), 0u);
}

// Holding from a standstill: +0.15 a second, the view widening by 1.5 degrees a second up to 80;
// letting go slows down towards 0; the sound's volume stays at 0.5 and its pitch follows.
TEST_F(Track, HoldingSpeedsUpAndLettingGoSlowsDown) {
  tiles({tile("A"), tile("B")});
  step();
  pointer({640, 360}, "down");
  step(60);
  EXPECT_NEAR(runner->speed, 0.15f, 0.005f);
  EXPECT_NEAR(cam->field_of_view, 61.5f, 0.05f);
  EXPECT_FLOAT_EQ(sound->volume, 0.5f);
  EXPECT_FLOAT_EQ(sound->pitch, 1.25f);
  step(900);
  EXPECT_NEAR(runner->speed, 1, 1e-4f);
  EXPECT_FLOAT_EQ(cam->field_of_view, 80);
  EXPECT_FLOAT_EQ(sound->pitch, std::sqrt(10.f) > 3 ? 3.f : std::sqrt(10.f));
  EXPECT_FLOAT_EQ(sound->volume, 0.5f);
  // Slowing from 1 to 0 takes two seconds (d speed / dt = -sqrt(speed)) and narrows the view
  // by 10 degrees; at a standstill the deceleration is 0, so the view stays there.
  pointer({640, 360}, "up");
  step(60);
  EXPECT_NEAR(runner->speed, 0.25f, 0.01f);
  step(600);
  EXPECT_LT(runner->speed, 1e-3f);
  EXPECT_NEAR(cam->field_of_view, 70, 0.3f);
}

// A negative or non-finite starting speed counts as 0: nothing becomes NaN.
TEST_F(Track, BadSpeedsAreClamped) {
  tiles({tile("A"), tile("B")});
  for (float bad : {-1.f, -1e30f, NAN, INFINITY}) {
    runner->speed = bad;
    step(3);
    EXPECT_TRUE(std::isfinite(runner->speed)) << bad;
    EXPECT_GE(runner->speed, 0) << bad;
    EXPECT_TRUE(std::isfinite(runner->acceleration)) << bad;
    EXPECT_TRUE(std::isfinite(cam->field_of_view)) << bad;
    EXPECT_TRUE(std::isfinite(sound->pitch)) << bad;
    EXPECT_TRUE(std::isfinite(runner->transform().position().z)) << bad;
  }
}

TEST_F(Track, PoolsHandCopiesOutInTurnAndSkipLostOnes) {
  SceneObject* a = tile("A");
  int32_t id = PoolManager::identity(*a);
  pool->CreatePool(a, 2);
  pool->CreatePool(a, 5);  // a second pool for the same template adds nothing
  EXPECT_EQ(pool->pool_size(id), 2u);
  SceneObject* first = pool->Reuse(id, {0, 0, 0}, quat_identity());
  SceneObject* second = pool->Reuse(id, {0, 0, 50}, quat_identity());
  ASSERT_TRUE(first && second);
  EXPECT_NE(first, second);
  EXPECT_EQ(pool->Reuse(id, {0, 0, 100}, quat_identity()), first) << "the oldest comes round again";
  EXPECT_TRUE(first->active_self());
  world->destroy(second);
  step();
  mark_log();
  EXPECT_EQ(pool->Reuse(id, {0, 0, 150}, quat_identity()), first) << "the lost copy is skipped";
  EXPECT_EQ(log_count(LogLevel::Warning), 1u);
  EXPECT_EQ(pool->pool_size(id), 1u);
  mark_log();
  EXPECT_EQ(pool->Reuse(id + 1000, {0, 0, 0}, quat_identity()), nullptr);
  EXPECT_EQ(pool->Reuse(id + 1000, {0, 0, 0}, quat_identity()), nullptr);
  EXPECT_EQ(log_count(LogLevel::Warning), 1u) << "one warning per unknown identity";
  EXPECT_EQ(PoolManager::Instance.get(), pool);
  world->destroy(&pool->object());
  step();
  EXPECT_FALSE(PoolManager::Instance);
}

}  // namespace tf::testing
